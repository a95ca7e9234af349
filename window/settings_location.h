#pragma once
// Where the window keeps its settings file.

#include <string>

namespace listavo::window {

// The file an installer puts beside the executable to say that the copy was
// installed rather than unpacked: named after the executable with ".installed".
std::string InstalledMarkerPath(const std::string& executablePath);

// Beside the executable, named after it with ".ini", when that file exists
// already or its folder takes new files (a portable copy keeps its settings
// with it); otherwise, and always for an installed executable (one with the
// installer's marker beside it, or in a folder named bin), in
// `userConfigDir`. Paths are UTF-8.
std::string SettingsFilePath(const std::string& executablePath, const std::string& userConfigDir);

}  // namespace listavo::window
