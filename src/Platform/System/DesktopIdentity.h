#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QApplication;

// Ties the app's windows to its desktop entry, so that a dock shows the app's icon and groups its
// windows under its launcher: the desktop file name (the Wayland app id), the window icon, and on
// X11 the instance part of WM_CLASS, which the entry's StartupWMClass names.
class DesktopIdentity : public QObject
{
    Q_OBJECT
public:
    static inline const QString id = QStringLiteral("org.vantel.Vantel");

    // Before the app makes its first window.
    explicit DesktopIdentity(QApplication& app);
    ~DesktopIdentity() override;

    static QIcon icon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forgetName();

    bool namesWindows = false;
};
