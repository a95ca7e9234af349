#include "page/page_file.h"

#include "files/safe_write.h"
#include "image/paths.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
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
    const CreateResult made =
        CreateNewFile(target, std::string_view(reinterpret_cast<const char*>(woff.data()), woff.size()));
    if (made.outcome == CreateOutcome::Failed) return made.status;
    if (made.outcome == CreateOutcome::AlreadyThere) {
        // Whatever file is there stays; a folder or a dangling link in its place is no font.
        if (fs::is_regular_file(fs::status(p, ec))) return Status::Success();
        return Status::Error("Couldn't create file " + target + ": something other than a file has that name");
    }
    DateFontFile(p);
    return Status::Success();
}

}  // namespace listavo
