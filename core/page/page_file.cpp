#include "page/page_file.h"

#include "image/paths.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace listavo {

namespace fs = std::filesystem;

namespace {

bool WriteWhole(const fs::path& p, std::string_view bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    return !f.fail();
}

// The date the web font file has carried since it was first published.
void DateFontFile(const fs::path& p) {
    std::tm t{};
    t.tm_year = 2014 - 1900;
    t.tm_mon = 8 - 1;
    t.tm_mday = 31;
    t.tm_hour = 0;
    t.tm_min = 58;
    t.tm_sec = 56;
    t.tm_isdst = -1;  // local time, whatever the season's offset
    const std::time_t when = std::mktime(&t);
    if (when == static_cast<std::time_t>(-1)) return;
    const auto sys = std::chrono::system_clock::from_time_t(when);
    std::error_code ec;
    fs::last_write_time(p, std::chrono::file_clock::from_sys(sys), ec);
}

}  // namespace

std::string JoinPageLines(const PageLines& lines) {
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

Status WriteFileBytes(const std::string& path, std::string_view bytes) {
    if (!WriteWhole(PathFromUtf8(path), bytes)) return Status::Error("Couldn't create file " + path);
    return Status::Success();
}

Status WritePageFile(const std::string& path, const PageLines& lines) { return WriteFileBytes(path, JoinPageLines(lines)); }

Status CopyFontFile(const std::string& directory, std::span<const std::uint8_t> woff) {
    const std::string target = directory + std::string(kWebFontFileName);
    const fs::path p = PathFromUtf8(target);
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (fs::exists(st) && !fs::is_directory(st)) return Status::Success();
    if (woff.empty()) return Status::Error("The web font is missing from this build.");
    if (!WriteWhole(p, std::string_view(reinterpret_cast<const char*>(woff.data()), woff.size()))) {
        // Leave no half-written font behind: a later export would take it as present.
        fs::remove(p, ec);
        return Status::Error("Couldn't create file " + target);
    }
    DateFontFile(p);
    return Status::Success();
}

}  // namespace listavo
