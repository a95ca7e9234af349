#pragma once
// Everything the Win32 window does that is modal or reaches outside the
// process. The window calls only these, so a test replaces them and nothing
// blocks it.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "face.h"
#include "media/directory.h"

namespace listavo::win32 {

struct Desktop {
    // Sets the dialog's chosenFilter to the type the user left chosen.
    std::function<std::optional<std::string>(HWND owner, window::FileDialogSpec&)> runFileDialog;
    std::function<void(HWND owner, const window::MessageBoxText&)> showMessage;
    std::function<std::optional<int>(HWND owner, const Media&, const Directory&, const std::vector<int>& choosable)>
        chooseImageEntry;
    std::function<void(HWND owner)> showAbout;
    // Starts the browser on a page; the system's reason when it could not.
    std::function<std::optional<std::string>(const std::string& path)> openPage;
    std::function<void(HWND owner, const std::wstring& text)> setClipboardText;
    // The bytes of a PNG file, in the clipboard format that image programs read.
    std::function<void(HWND owner, const std::string& png)> setClipboardPicture;

    // The real dialogs, message boxes, browser and clipboard.
    static Desktop Default(std::wstring fontFamily);
};

}  // namespace listavo::win32
