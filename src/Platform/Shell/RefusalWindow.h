#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;

// A small window that says why the app does not start, with "Ok" to close it, which Return and
// Enter press too; the back keys close it as well.
class RefusalWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RefusalWindow(const QString& message, QWidget* parent = nullptr);

    // Says message on standard error and, when interactive, in a window until it is closed.
    // Returns the exit code for main.
    static int refuse(const QString& message, bool interactive);

    QString message() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* text = nullptr;
};
