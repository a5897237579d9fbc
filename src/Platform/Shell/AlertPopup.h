#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// A modal alert over the whole window: title "Alert!", one message, a button "Ok", which Return
// and Enter press too. Each showing carries only its own message. Closed, it gives the keyboard
// focus back where it was. It goes away with its owner.
class AlertPopup : public QWidget
{
    Q_OBJECT
public:
    explicit AlertPopup(QWidget* owner);

    // The open alert over window, or null.
    static AlertPopup* openOver(const QWidget* window);

    void showMessage(const QString& message);
    // Shows the missing-application message for every link that could not be opened while the
    // owner is on screen.
    void reportUnopenedLinks();
    void closeTitleWindow();
    bool isOpen() const { return !isHidden(); }
    QString message() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followWindow();
    // The margins around and inside the card and the spacing between its parts.
    void setGaps(int gap);
    static bool isInput(const QEvent* event);

    QWidget* owner;
    QFrame* card = nullptr;
    QLabel* text = nullptr;
    QPushButton* okButton = nullptr;
    QPointer<QWidget> formerFocus;
};
