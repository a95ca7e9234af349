#pragma once
// What the Win32 window needs before it opens: our font registered from the
// executable's own bytes, the settings file's place and the arguments.

#include <windows.h>

#include <string>
#include <vector>

namespace listavo::win32 {

// Registers the embedded preview font for this process only; removed again
// when the object goes. family() is empty when registration failed.
class RegisteredFont {
public:
    RegisteredFont();
    ~RegisteredFont();
    RegisteredFont(const RegisteredFont&) = delete;
    RegisteredFont& operator=(const RegisteredFont&) = delete;
    const std::wstring& Family() const { return family_; }

private:
    HANDLE handle_ = nullptr;
    std::wstring family_;
};

// The command line's arguments after the program's name, in UTF-8.
std::vector<std::string> Arguments();

// Beside the executable when that folder takes files, else %APPDATA%\Listavo.
std::string SettingsPath();

}  // namespace listavo::win32
