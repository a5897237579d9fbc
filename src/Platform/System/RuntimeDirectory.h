#pragma once

// The per-user runtime directory that Qt and the link handlers expect. Sessions without a login
// manager (a kiosk tablet, a container, ssh) leave XDG_RUNTIME_DIR unset, and Qt then warns on
// every start and every link tap; Qt's own fallback is used, but made quietly.
class RuntimeDirectory
{
public:
    // Sets XDG_RUNTIME_DIR to a private directory when it is unset; call before QApplication.
    static void ensure();
};
