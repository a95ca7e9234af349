// listavo.exe: the native Windows window.
#include <windows.h>

#include <commctrl.h>

#include "app_setup.h"
#include "desktop.h"
#include "main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    using namespace listavo::win32;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    // The status bar and link classes must exist before a window creates such controls.
    InitCommonControlsEx(&controls);
    // Declared before the window, so it is destroyed after it and the font outlives the controls
    // that use it.
    const RegisteredFont font;
    MainWindow::Register(instance);
    MainWindow window(instance, Desktop::Default(font.Family()), font.Family(), Arguments(), SettingsPath());
    // A minimized start, as a shortcut may ask, wins over the saved maximized state.
    const bool normal = show == SW_SHOWNORMAL || show == SW_SHOWDEFAULT || show == SW_SHOW;
    // A saved maximized state with SW_SHOWNORMAL opens maximized; with SW_SHOWMINIMIZED the
    // shortcut's wish is passed on unchanged.
    ShowWindow(window.Handle(), window.StartsMaximized() && normal ? SW_SHOWMAXIMIZED : show);
    UpdateWindow(window.Handle());
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        const HWND top = window.Handle();
        // The shortcuts go first, before dialog handling can use up the key. The handle is asked
        // for anew each time because it turns null once the window is destroyed.
        if (top && TranslateAcceleratorW(top, window.Accelerators(), &msg)) continue;
        if (top && IsDialogMessageW(top, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}
