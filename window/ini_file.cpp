/*
 * Turns a settings file into a list of lines and back, and edits single values in that list. Load
 * reads the bytes and SetBytes splits them; Value, SetValue and RemoveValue search the lines anew
 * through FindSection and FindKey, so no index is kept between calls that an edit could make
 * stale. Edits stay in memory until Save joins the lines with Bytes and writes them. A caller
 * saves only after a Load that returned true, since a failed one leaves the list empty.
 */
#include "ini_file.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "files/safe_write.h"
#include "image/paths.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace listavo::window {
namespace fs = std::filesystem;
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsComment(std::string_view trimmed) { return trimmed.starts_with(';') || trimmed.starts_with('#'); }

bool IsSectionHeader(std::string_view trimmed) {
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

// The whole file, or nothing when it is no regular file within the size limit.
// The type is checked before reading, and on POSIX the open cannot block, so
// a pipe or device put in the file's place is never read from.
bool ReadSmallRegularFile(const std::string& path, std::string& bytes) {
    std::error_code ec;
    const fs::path p = PathFromUtf8(path);
    // On an error file_size returns the largest uintmax_t, so a failed query is refused as too
    // large.
    if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) > std::uintmax_t(kMaxSettingsFileSize) || ec)
        return false;
#ifdef _WIN32
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    // One byte beyond the limit is asked for, so that an oversized file fails the size test at the
    // end.
    bytes.assign(std::size_t(kMaxSettingsFileSize) + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file shorter than the buffer sets eofbit and failbit, the normal case here; only badbit
    // means a read error.
    if (in.bad()) return false;
    bytes.resize(std::size_t(in.gcount()));
#else
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    // Checked again on the open descriptor, as the path may have come to name something else since
    // the first check.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsFileSize;
    bytes.clear();
    char buffer[16384];
    while (ok && bytes.size() <= std::size_t(kMaxSettingsFileSize)) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (!ok) return false;
#endif
    return bytes.size() <= std::size_t(kMaxSettingsFileSize);
}

// Overwrites a file in place: only for a writable file whose folder takes no
// new files, where nothing can be renamed over it.
bool RewriteInPlace(const std::string& path, const std::string& bytes) {
    const fs::path p = PathFromUtf8(path);
    {
        // Opening for both in and out neither creates the file nor empties it.
        std::fstream file(p, std::ios::in | std::ios::out | std::ios::binary);
        if (!file) return false;
        file.write(bytes.data(), std::streamsize(bytes.size()));
        file.flush();
        if (!file) return false;
    }
    std::error_code ec;
    // Cuts off the old tail once the stream is closed: 200 bytes written over 300 leave 100 to
    // drop.
    fs::resize_file(p, bytes.size(), ec);
    return !ec;
}

bool IsWritableFile(const std::string& path) {
    std::error_code ec;
    const fs::path p = PathFromUtf8(path);
    if (!fs::is_regular_file(p, ec)) return false;
#ifdef _WIN32
    return _waccess(p.c_str(), 2) == 0;
#else
    return ::access(p.c_str(), W_OK) == 0;
#endif
}

}  // namespace

// Exclusive creation fails on a name already taken, so the probe never opens, and the removal
// never deletes, a file that was there before.
bool FolderTakesNewFiles(const std::string& dir) {
    std::random_device random;
    const fs::path probe =
        PathFromUtf8(dir) / PathFromUtf8("listavo-" + std::to_string(random() % 1000000000u) + ".probe");
#ifdef _WIN32
    const int fd = _wopen(probe.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return false;
    _close(fd);
#else
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
#endif
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

bool IniFile::Load(const std::string& path) {
    lines_.clear();
    std::error_code ec;
    // Looks at the link itself, so a link whose target is gone counts as present: the read then
    // fails and Load returns false instead of taking it for a missing file.
    const fs::file_status st = fs::symlink_status(PathFromUtf8(path), ec);
    if (!fs::exists(st)) return true;
    std::string bytes;
    if (!ReadSmallRegularFile(path, bytes)) return false;
    SetBytes(bytes);
    return true;
}

// "a\r\nb" becomes "a" with ended true and "b" with ended false; empty input gives no lines.
void IniFile::SetBytes(std::string_view bytes) {
    lines_.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string_view::npos) {
            lines_.push_back({std::string(bytes.substr(start)), false});
            break;
        }
        const bool crlf = nl > start && bytes[nl - 1] == '\r';
        lines_.push_back({std::string(bytes.substr(start, nl - start - (crlf ? 1 : 0))), true});
        start = nl + 1;
    }
}

std::string IniFile::Bytes() const {
    std::string out;
    for (const Line& line : lines_) out += line.text + (line.ended ? "\r\n" : "");
    return out;
}

// The first section of that name counts, and the next header of whatever name closes it. For the
// lines [a], x=1, [b], asking for a gives header 0, begin 1, end 2.
IniFile::Range IniFile::FindSection(std::string_view section) const {
    Range r;
    for (int i = 0; i < int(lines_.size()); ++i) {
        const std::string_view t = Trimmed(lines_[std::size_t(i)].text);
        if (!IsSectionHeader(t)) continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (SameName(Trimmed(t.substr(1, t.size() - 2)), section)) {
            r.header = i;
            r.begin = i + 1;
        }
    }
    if (r.header >= 0) r.end = int(lines_.size());
    return r;
}

int IniFile::FindKey(const Range& r, std::string_view key) const {
    for (int i = r.begin; i >= 0 && i < r.end; ++i) {
        const std::string_view t = Trimmed(lines_[std::size_t(i)].text);
        if (t.empty() || IsComment(t)) continue;
        const std::size_t eq = t.find('=');
        if (eq == std::string_view::npos) continue;
        if (SameName(Trimmed(t.substr(0, eq)), key)) return i;
    }
    return -1;
}

std::string IniFile::Value(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const int i = FindKey(FindSection(section), key);
    if (i < 0) return std::string(defaultValue);
    const std::string& line = lines_[std::size_t(i)].text;
    // Cuts at the same first '=' that FindKey matched, so "path=a=b" yields "a=b"; a key with
    // nothing after it yields an empty string, not the default.
    return std::string(Trimmed(std::string_view(line).substr(line.find('=') + 1)));
}

void IniFile::Insert(int at, std::string text) {
    // The line before a new last line needs an end of its own.
    if (at == int(lines_.size()) && !lines_.empty()) lines_.back().ended = true;
    lines_.insert(lines_.begin() + at, Line{std::move(text), true});
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    // A line break (legal in a folder name) would end the value and let the
    // rest of it pose as keys or sections on the next start: store nothing then.
    const bool oneLine = value.find_first_of("\r\n") == std::string_view::npos;
    const std::string_view stored = oneLine ? value : std::string_view();
    std::string entry = std::string(key) + '=' + std::string(stored);
    const Range r = FindSection(section);
    if (r.header < 0) {
        if (!lines_.empty() && !Trimmed(lines_.back().text).empty()) Insert(int(lines_.size()), std::string());
        Insert(int(lines_.size()), '[' + std::string(section) + ']');
        Insert(int(lines_.size()), std::move(entry));
        return;
    }
    if (const int i = FindKey(r, key); i >= 0) {
        // Compares the trimmed value, so "Key = 1" keeps its spacing when 1 is set again.
        if (Value(section, key, {}) != stored) lines_[std::size_t(i)].text = std::move(entry);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = r.end;
    while (at > r.begin && Trimmed(lines_[std::size_t(at - 1)].text).empty()) --at;
    // With the lines [a], x=1, a blank and [b], end is 3, at steps back to 2, and the entry lands
    // above the blank.
    Insert(at, std::move(entry));
}

void IniFile::RemoveValue(std::string_view section, std::string_view key) {
    // Removes every duplicate in the section, or the next one would take effect; each round
    // searches again because erase shifts the indexes.
    for (int i; (i = FindKey(FindSection(section), key)) >= 0;) lines_.erase(lines_.begin() + i);
}

bool IniFile::Save(const std::string& path) const {
    std::error_code ec;
    // A bare file name has an empty parent path; absolute gives it the current directory as its
    // folder.
    const fs::path folder = fs::absolute(PathFromUtf8(path), ec).parent_path();
    if (ec) return false;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) return false;
    const std::string bytes = Bytes();
    // The probe runs only for an existing writable file; a missing one goes straight to
    // ReplaceWholeFile.
    if (IsWritableFile(path) && !FolderTakesNewFiles(Utf8FromPath(folder))) return RewriteInPlace(path, bytes);
    return ReplaceWholeFile(path, bytes).ok();
}

}  // namespace listavo::window
