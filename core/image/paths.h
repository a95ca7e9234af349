#pragma once
// Path derivations on plain strings, as the window shows and proposes them.
// A path's separators are '/' everywhere, plus '\\' and ':' on Windows.

#include <filesystem>
#include <string>
#include <string_view>

namespace listavo {

#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "\\/:";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// Everything up to and including the last separator; empty when there is none.
std::string DirectoryPart(std::string_view path, std::string_view separators = kPathSeparators);

// The part after the last separator without its extension. A leading dot is no
// extension: ".prg" stays ".prg", "game.old.prg" gives "game.old".
std::string FileNameWithoutExtension(std::string_view path, std::string_view separators = kPathSeparators);

// Replaces the extension of the file name part (or appends `extension` when it
// has none, a leading dot not counting). `extension` includes its dot.
std::string ReplaceExtension(std::string_view path, std::string_view extension,
                             std::string_view separators = kPathSeparators);

// True when `path` ends with a separator: "out/" names a folder, whether or
// not it exists yet.
bool EndsWithSeparator(std::string_view path, std::string_view separators = kPathSeparators);

// True for the names Windows keeps for its devices (NUL, CON, PRN, AUX,
// CONIN$, CONOUT$, COM0 to COM9 and LPT0 to LPT9, also with a superscript
// one, two or three: COM¹) in any letter case and with any extension:
// "nul.txt" is the device too. `fileName` is a name without its folder.
bool IsWindowsDeviceName(std::string_view fileName);

// Conversions between the UTF-8 strings the system passes around and the
// platform's native paths.
std::filesystem::path PathFromUtf8(const std::string& path);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace listavo
