#include "page/page_file.h"

#include "files/safe_write.h"
#include "image/paths.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace listavo {

namespace fs = std::filesystem;

namespace {

void DateFontFile(const fs::path& p) {
    std::tm t{};
    t.tm_year = kWebFontTime.year - 1900;
    t.tm_mon = kWebFontTime.month - 1;
    t.tm_mday = kWebFontTime.day;
    t.tm_hour = kWebFontTime.hour;
    t.tm_min = kWebFontTime.minute;
    t.tm_sec = kWebFontTime.second;
    t.tm_isdst = -1;  // local time, whatever the season's offset
    const std::time_t when = std::mktime(&t);
    if (when == static_cast<std::time_t>(-1)) return;
    const auto sys = std::chrono::system_clock::from_time_t(when);
    std::error_code ec;
    fs::last_write_time(p, std::chrono::file_clock::from_sys(sys), ec);
}

// A WOFF file starts with its signature.
bool IsWebFont(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char signature[4] = {};
    return in.read(signature, 4) && std::string_view(signature, 4) == "wOFF";
}

}  // namespace

Status WriteFileBytes(const std::string& path, std::string_view bytes) { return ReplaceWholeFile(path, bytes); }

Status WritePageFile(const std::string& path, const PageLines& lines) { return WriteFileBytes(path, JoinPageLines(lines)); }

Status CopyFontFile(const std::string& directory, std::span<const std::uint8_t> woff) {
    const std::string target = directory + std::string(kWebFontFileName);
    const fs::path p = PathFromUtf8(target);
    std::error_code ec;
    if (woff.empty()) {
        if (fs::is_regular_file(fs::status(p, ec))) return Status::Success();
        return Status::Error("The web font is missing from this build.");
    }
    const fs::file_status own = fs::symlink_status(p, ec);
    if (fs::exists(own) || fs::is_symlink(own)) {
        // Whatever font is there stays, even one the user put there; a folder
        // or a dangling link in its place is no font.
        if (!fs::is_regular_file(fs::status(p, ec))) {
            return Status::Error(Code::FileNotCreated, target, ": something other than a file has that name");
        }
        // A file cut short by a crash, or not a font at all, is mended: else
        // every later run would keep it, and the pages show no PETSCII glyphs.
        if (fs::is_symlink(own) || IsWebFont(p)) return Status::Success();
    }
    const Status s = ReplaceWholeFile(
        target, std::string_view(reinterpret_cast<const char*>(woff.data()), woff.size()), FileSteps::System(),
        Links::Replace);
    if (!s) return s;
    DateFontFile(p);
    return Status::Success();
}

}  // namespace listavo
