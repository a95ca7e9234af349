/*
 * Gathers what the program asks Windows for at start: a private font, the arguments in UTF-8 and
 * the settings path. The font stays registered exactly as long as its object, so the object must
 * outlive the windows that draw with the family name.
 */
#include "app_setup.h"

#include <shellapi.h>
#include <shlobj.h>

#include "embedded_assets.h"
#include "settings_location.h"
#include "wide.h"

namespace listavo::win32 {

namespace {
// The family name the font build writes into the font.
constexpr const wchar_t* kFontFamily = L"Listavo PETSCII";
}  // namespace

RegisteredFont::RegisteredFont() {
    const auto bytes = assets::TrueTypeFont();
    DWORD count = 0;
    if (!bytes.empty())
        handle_ = AddFontMemResourceEx(const_cast<std::uint8_t*>(bytes.data()), DWORD(bytes.size()), nullptr, &count);
    // A handle with no font counted leaves the family empty, but the destructor still releases the
    // handle.
    if (handle_ && count > 0) family_ = kFontFamily;
}

RegisteredFont::~RegisteredFont() {
    if (handle_) RemoveFontMemResourceEx(handle_);
}

std::vector<std::string> Arguments() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; argv && i < count; ++i) out.push_back(Utf8(argv[i]));
    if (argv) LocalFree(argv);
    return out;
}

std::string SettingsPath() {
    std::wstring exe(32768, L'\0');
    // The returned length leaves out the terminator, so the resize cuts the buffer to the path
    // itself; a failed call returns 0 and leaves it empty.
    exe.resize(GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size())));
    std::string userDir;
    PWSTR appData = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appData)))
        userDir = Utf8(appData) + "\\Listavo";
    // The buffer must be freed whether or not the call succeeded; null is ignored.
    CoTaskMemFree(appData);
    return window::SettingsFilePath(Utf8(exe), userDir);
}

}  // namespace listavo::win32
