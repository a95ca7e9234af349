#include "settings_location.h"

#include <filesystem>
#include <system_error>

#include "image/paths.h"
#include "ini_file.h"

namespace listavo::window {
namespace fs = std::filesystem;

std::string InstalledMarkerPath(const std::string& executablePath) {
    return ReplaceExtension(executablePath, ".installed");
}

std::string SettingsFilePath(const std::string& executablePath, const std::string& userConfigDir) {
    std::error_code ec;
    const fs::path beside = fs::absolute(PathFromUtf8(ReplaceExtension(executablePath, ".ini")), ec).lexically_normal();
    const fs::path inUserDir = PathFromUtf8(userConfigDir) / beside.filename();
    const fs::path folder = beside.parent_path();
    // A bin folder is shared by every program of an installation (/usr/bin, a
    // package's tree, ~/.local/bin): one program's settings never belong there,
    // even where it is writable, as /usr/bin is for root.
    if (folder.filename() == "bin") return Utf8FromPath(inUserDir);
    // An installer's folder is replaced on upgrade and emptied on removal, and
    // a per-user install there takes new files: the marker keeps settings out.
    if (fs::exists(fs::symlink_status(PathFromUtf8(InstalledMarkerPath(executablePath)), ec)))
        return Utf8FromPath(inUserDir);
    if (fs::exists(fs::symlink_status(beside, ec))) return Utf8FromPath(beside);
    if (fs::is_directory(folder, ec) && FolderTakesNewFiles(Utf8FromPath(folder))) return Utf8FromPath(beside);
    return Utf8FromPath(inUserDir);
}

}  // namespace listavo::window
