#pragma once

#include <QWidget>

class QFrame;
class QKeyEvent;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A titled modal card centred over its owner. While it is open, input meant for anything else
// in the window is swallowed, but for the back keys, which the window's own handling turns into
// reject(). Return or Enter that nothing inside the card takes emits accepted().
// Its content goes into body().
class ModalPanel : public QWidget
{
    Q_OBJECT
public:
    ModalPanel(const QString& title, QWidget* owner);
    ~ModalPanel() override;

    QVBoxLayout* body() const { return bodyLayout; }
    void open();
    void dismiss();
    bool isOpen() const { return !isHidden(); }
    QString title() const;
    // The back keys: the owner hears rejected() and may tidy up; the panel closes in any case.
    void reject();

Q_SIGNALS:
    void accepted();
    void rejected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followOwner();
    static bool isReturn(const QKeyEvent* event);
    void fitCard();
    void setGaps(int gap);

    QScrollArea* scroll = nullptr;
    QFrame* card = nullptr;
    QLabel* titleLabel = nullptr;
    QVBoxLayout* bodyLayout = nullptr;
};
