#pragma once
// Where the window keeps its settings file.

#include <string>

namespace listavo::window {

// Beside the executable, named after it with ".ini", when that file exists
// already or its folder takes new files (a portable copy keeps its settings
// with it); otherwise, and always for an installed executable (one in a
// folder named bin), in `userConfigDir`. Paths are UTF-8.
std::string SettingsFilePath(const std::string& executablePath, const std::string& userConfigDir);

}  // namespace listavo::window
