#include "files/safe_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "files/temporaries.h"
#include "image/paths.h"

namespace listavo {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

Status CannotCreate(const std::string& path, int error) {
    return Status::Error(Code::FileNotCreated, path, ": " + Reason(error));
}

// Writes every byte, resuming after partial writes and interruptions; 0 or the error number.
int WriteAll(int fd, std::string_view bytes, const FileSteps& steps) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Chunks keep each call's count well inside what every platform's write takes.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 20);
        errno = 0;
        const std::int64_t n = steps.write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno != 0 ? errno : EIO;
        }
        if (n == 0) return ENOSPC;  // no progress: the device takes no more
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes every piece the source makes; after a failure the rest are skipped.
int WriteAll(int fd, const ByteSource& bytes, const FileSteps& steps) {
    int error = 0;
    bytes([&](std::string_view piece) {
        if (error == 0) error = WriteAll(fd, piece, steps);
    });
    return error;
}

#ifdef _WIN32

int OpenExclusive(const fs::path& p) {
    return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

int CloseFile(int fd) { return _close(fd); }

// Windows's own words for why a call failed: its error codes say more than
// errno can (a file that another program holds open is no input/output error).
std::string WindowsReason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text != nullptr ? text : L"", n);
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.' ||
                               reason.back() == L' ')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(code) : Utf8FromPath(fs::path(reason));
}

// Replaces `to` by `from`; the failure as a message's end, empty on success.
std::string Rename(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return {};
    return WindowsReason(GetLastError());
}

#else

int OpenExclusive(const fs::path& p) {
    return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int CloseFile(int fd) { return ::close(fd); }

std::string Rename(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::string() : Reason(errno != 0 ? errno : EIO);
}

#endif

// The file system a file lies on, so that one flush can serve all its files.
std::uint64_t FileSystemOf(int fd) {
#ifdef _WIN32
    (void)fd;
    return 0;
#else
    struct stat st{};
    return ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
#endif
}

// A closed temporary opened again, only to flush it.
int OpenToSync(const fs::path& p) {
#ifdef _WIN32
    return _wopen(p.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);  // a flush needs write access there
#else
    return ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
#endif
}

// A fresh, exclusively created file beside `target`; its path goes to `tmp`.
int CreateTemporary(const fs::path& target, fs::path& tmp) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
#ifdef _WIN32
    const unsigned long pid = static_cast<unsigned long>(_getpid());
#else
    const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
    // Hidden and short: a long target name must not make the temporary name too long.
    // Numbered on from the last one taken: the temporaries waiting for a flush
    // keep their names, and trying each of them again would cost a call per
    // waiting file. Three digits, as stale temporaries are recognised by.
    static std::atomic<unsigned> next{0};
    for (unsigned k = 0; k < 100; ++k) {
        const unsigned attempt = next.fetch_add(1) % 1000;
        tmp = TemporaryName(dir, pid, attempt);
        // Noted first: a signal right after the open still finds it.
        NoteTemporary(tmp);
        const int fd = OpenExclusive(tmp);
        if (fd >= 0) return fd;
        ForgetTemporary();
        if (errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes to something that cannot be replaced by a rename (a device, a pipe).
Status WriteInPlace(const std::string& path, const fs::path& p, const ByteSource& bytes, const FileSteps& steps) {
#ifdef _WIN32
    const int fd = _wopen(p.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
#else
    // Appending keeps what a descriptor opened for appending already holds;
    // on a device or pipe it changes nothing.
    // Opened without waiting, so a FIFO nobody reads is refused (ENXIO) rather
    // than hanging the run; writes then block as usual.
    const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
    if (fd < 0) return CannotCreate(path, errno);
    int error = WriteAll(fd, bytes, steps);
    if (CloseFile(fd) != 0 && error == 0) error = errno;
    return error == 0 ? Status::Success() : CannotCreate(path, error);
}

}  // namespace

FileSteps FileSteps::System() {
    FileSteps s;
#ifdef _WIN32
    s.write = [](int fd, const char* data, std::size_t size) -> std::int64_t {
        return _write(fd, data, static_cast<unsigned>(size));
    };
    s.sync = [](int fd) { return _commit(fd); };
#else
    s.write = [](int fd, const char* data, std::size_t size) -> std::int64_t { return ::write(fd, data, size); };
    s.sync = [](int fd) { return ::fsync(fd); };
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    s.syncFileSystem = [](int fd) { return ::syncfs(fd); };
#endif
#endif
    return s;
}

Status ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileSteps& steps, Links links,
                        PendingReplacements* pending) {
    return ReplaceWholeFile(path, WholeBytes(bytes), steps, links, pending);
}

Status ReplaceWholeFile(const std::string& path, const ByteSource& bytes, const FileSteps& steps, Links links,
                        PendingReplacements* pending) {
    fs::path target = PathFromUtf8(path);
    std::error_code ec;
    const bool follow = links == Links::Follow;
#ifndef _WIN32
    // Names of open descriptors (a redirected standard output, say) lead to
    // a file the shell opened: renaming over it would drop what it holds.
    for (const std::string_view prefix : {"/dev/std", "/dev/fd/", "/proc/"}) {
        if (follow && path.starts_with(prefix)) return WriteInPlace(path, target, bytes, steps);
    }
#endif
    const fs::file_status own = fs::symlink_status(target, ec);
    // Replacing a link would cut it from the file it names: write that file instead.
    if (follow && fs::is_symlink(own)) {
        fs::path resolved = fs::canonical(target, ec);
        if (ec) {
            // A link to a file not there yet: the new file goes where it points.
            const fs::path to = fs::read_symlink(target, ec);
            if (!ec) resolved = fs::weakly_canonical(to.is_absolute() ? to : target.parent_path() / to, ec);
        }
        if (!ec) target = resolved;
    }
#ifdef _WIN32
    // NUL, CON and their kin are devices in every folder, though no folder lists them.
    if (IsWindowsDeviceName(Utf8FromPath(target.filename()))) return WriteInPlace(path, target, bytes, steps);
#endif
    const fs::file_status st = follow ? fs::status(target, ec) : own;
    if (fs::is_directory(st)) return CannotCreate(path, EISDIR);
    const bool replacesLink = fs::is_symlink(st);
    if (fs::exists(st) && !fs::is_regular_file(st) && !replacesLink) {
        if (!follow) return Status::Error(Code::FileNotCreated, path, ": something other than a file has that name");
        return WriteInPlace(path, target, bytes, steps);
    }
    const bool replacesFile = fs::is_regular_file(st);
#ifndef _WIN32
    // A file the user may not write stays as it is, though its folder would take a rename.
    if (replacesFile && ::access(target.c_str(), W_OK) != 0) return CannotCreate(path, errno);
#endif

    fs::path tmp;
    const int fd = CreateTemporary(target, tmp);
    if (fd < 0) return CannotCreate(path, errno);
#ifndef _WIN32
    // The new file takes the old one's permissions and, where allowed, its
    // owner; a new file gets what the user's file-creation mask allows.
    struct stat old{};
    if (replacesFile && ::stat(target.c_str(), &old) == 0) {
        // Only a privileged user may give a file away; anyone else's new
        // file stays their own, which is no reason to fail.
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
#endif
    int error = WriteAll(fd, bytes, steps);
    // Only an old file is worth the wait: the rename must not reach the disk
    // before the bytes that replace it. Without a sync, a crash leaves the old
    // file, or nothing where there was nothing.
    const bool waits = replacesFile && pending != nullptr && !pending->Full();
    std::uint64_t device = 0;
    if (error == 0 && waits) {
        device = FileSystemOf(fd);
    } else if (error == 0 && replacesFile && steps.sync(fd) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (CloseFile(fd) != 0 && error == 0) error = errno;
    if (error == 0 && waits) {
        // Stays noted: a signal before the commit still removes it.
        pending->waiting_.push_back({path, tmp, target, device});
        return Status::Success();
    }
    if (error == 0) {
        if (const std::string failed = Rename(tmp, target); !failed.empty()) {
            fs::remove(tmp, ec);
            ForgetTemporary();
            return Status::Error(Code::FileNotCreated, path, ": " + failed);
        }
    }
    if (error != 0) fs::remove(tmp, ec);
    ForgetTemporary();
    return error == 0 ? Status::Success() : CannotCreate(path, error);
}

PendingReplacements::~PendingReplacements() { Discard(); }

void PendingReplacements::Discard() {
    std::error_code ec;
    for (const Waiting& w : waiting_) fs::remove(w.tmp, ec);
    for (std::size_t k = 0; k < waiting_.size(); ++k) ForgetTemporary();
    waiting_.clear();
}

std::vector<CommitFailure> PendingReplacements::Commit() {
    std::vector<CommitFailure> failures;
    if (waiting_.empty()) return failures;
    // One file is flushed alone: a whole file system's flush would wait for
    // everything else written there too.
    const bool whole = steps_.syncFileSystem && waiting_.size() > 1;
    std::vector<std::uint64_t> flushed;
    int error = 0;
    for (const Waiting& w : waiting_) {
        if (whole && std::find(flushed.begin(), flushed.end(), w.device) != flushed.end()) continue;
        const int fd = OpenToSync(w.tmp);
        if (fd < 0 || (whole ? steps_.syncFileSystem(fd) : steps_.sync(fd)) != 0) error = errno != 0 ? errno : EIO;
        if (fd >= 0) CloseFile(fd);
        if (error != 0) break;
        flushed.push_back(w.device);
    }
    if (error != 0) {
        for (const Waiting& w : waiting_) failures.push_back({w.path, CannotCreate(w.path, error)});
        Discard();
        return failures;
    }
    std::error_code ec;
    for (const Waiting& w : waiting_) {
        if (const std::string failed = Rename(w.tmp, w.target); !failed.empty()) {
            fs::remove(w.tmp, ec);
            failures.push_back({w.path, Status::Error(Code::FileNotCreated, w.path, ": " + failed)});
        }
    }
    for (std::size_t k = 0; k < waiting_.size(); ++k) ForgetTemporary();
    waiting_.clear();
    return failures;
}

CreateResult CreateNewFile(const std::string& path, std::string_view bytes, const FileSteps& steps) {
    const fs::path p = PathFromUtf8(path);
    const int fd = OpenExclusive(p);
    if (fd < 0) {
        if (errno == EEXIST) return {CreateOutcome::AlreadyThere, Status::Success()};
        return {CreateOutcome::Failed, CannotCreate(path, errno)};
    }
    int error = WriteAll(fd, bytes, steps);
    if (error == 0 && steps.sync(fd) != 0) error = errno != 0 ? errno : EIO;
#ifndef _WIN32
    struct stat created{};
    const bool known = ::fstat(fd, &created) == 0;
#endif
    if (CloseFile(fd) != 0 && error == 0) error = errno;
    if (error == 0) return {CreateOutcome::Created, Status::Success()};
#ifdef _WIN32
    _wunlink(p.c_str());
#else
    // Only the file this call made goes; whatever took its name since stays.
    struct stat now{};
    if (known && ::lstat(p.c_str(), &now) == 0 && now.st_dev == created.st_dev && now.st_ino == created.st_ino) {
        ::unlink(p.c_str());
    }
#endif
    return {CreateOutcome::Failed, CannotCreate(path, error)};
}

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool same = fs::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec);
    return same && !ec;
}

}  // namespace listavo

namespace listavo {

#ifdef _WIN32

namespace {

std::optional<FileId> IdentifyHandle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileId> IdentifyFile(const std::string& path, Links links) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (links == Links::Replace) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE h = CreateFileW(PathFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileId> id = IdentifyHandle(h);
    CloseHandle(h);
    return id;
}

std::optional<FileId> IdentifyStandardOutput() {
    const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK) return std::nullopt;
    return IdentifyHandle(h);
}

#else

namespace {

FileId IdOf(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileId> IdentifyFile(const std::string& path, Links links) {
    struct stat st{};
    const int r = links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (r != 0) return std::nullopt;
    return IdOf(st);
}

std::optional<FileId> IdentifyStandardOutput() {
    struct stat st{};
    if (::fstat(1, &st) != 0) return std::nullopt;
    return IdOf(st);
}

#endif

}  // namespace listavo
