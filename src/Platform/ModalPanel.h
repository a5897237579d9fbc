#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A titled modal card centred over its owner. While it is open, input meant for anything else
// in the window is swallowed. Its content goes into body().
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followOwner();

    QScrollArea* scroll = nullptr;
    QFrame* card = nullptr;
    QLabel* titleLabel = nullptr;
    QVBoxLayout* bodyLayout = nullptr;
};
