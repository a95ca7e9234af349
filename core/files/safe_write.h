#pragma once
// Whole-file writes that never cost the old contents: the new bytes go to a
// temporary file in the same folder and only then take the old file's place.
// A failure at any step leaves the old file as it was and no temporary file
// behind. Only bytes that replace an old file are flushed to the disk before
// the rename: a file that did not exist costs nothing to write again. A run
// that replaces many files can flush them all at once (PendingReplacements).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.h"
#include "status.h"

namespace listavo {

// The steps that put bytes on the disk, swappable so that tests can fail them
// the way a full disk or a failing device does.
struct FileSteps {
    // As write(2): the number of bytes written, or -1 with errno set.
    std::function<std::int64_t(int fd, const char* data, std::size_t size)> write;
    // As fsync(2): 0, or -1 with errno set.
    std::function<int(int fd)> sync;
    // As syncfs(2): flushes everything of the file system that holds `fd`.
    // Empty where there is no such call; then each file is synced alone.
    std::function<int(int fd)> syncFileSystem;

    static FileSteps System();
};

enum class Links {
    // For paths the user names: the file a link points to is replaced, the
    // link stays. A device or pipe is written directly, as nothing can be
    // renamed over it, and so is a descriptor's name (/dev/stdout, /dev/fd/N,
    // /proc/...), appending.
    Follow,
    // For names taken from a file's contents: a link is replaced by the file
    // itself, so nothing outside the folder changes; a device or pipe of that
    // name is refused.
    Replace,
};

class PendingReplacements;

// Replaces the file at `path` (UTF-8) with exactly `bytes`, keeping the old
// file's permissions; a directory is refused. Given `pending`, a file that
// replaces an old one waits there, complete but unsynced, for its Commit; a
// new file takes its name at once.
Status ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileSteps& steps = FileSteps::System(),
                        Links links = Links::Follow, PendingReplacements* pending = nullptr);
// The same for bytes made while they are written. A failed write skips the
// source's later pieces, and the old file stays.
Status ReplaceWholeFile(const std::string& path, const ByteSource& bytes, const FileSteps& steps = FileSteps::System(),
                        Links links = Links::Follow, PendingReplacements* pending = nullptr);

// A waiting file that could not take its place, by the name its caller gave.
struct CommitFailure {
    std::string path;
    Status status;
};

// Files whose new bytes are complete in their temporaries, each waiting to
// take an old file's place. The flush that must come before those renames is
// paid once for all of them rather than once a file. Until Commit, every old
// file stays as it was; what is never committed is removed, old files kept.
// One at a time per process: the temporaries stay noted for the signals.
class PendingReplacements {
public:
    // More than this commits before the next one waits, which bounds the
    // temporaries a crash could leave and what the signals must remove.
    static constexpr std::size_t kMaxWaiting = 128;

    explicit PendingReplacements(FileSteps steps = FileSteps::System()) : steps_(std::move(steps)) {}
    PendingReplacements(const PendingReplacements&) = delete;
    PendingReplacements& operator=(const PendingReplacements&) = delete;
    ~PendingReplacements();

    // Flushes, then puts every waiting file in its place. The failures, each
    // naming its file; a failed flush keeps every old file.
    std::vector<CommitFailure> Commit();
    bool Full() const { return waiting_.size() >= kMaxWaiting; }

private:
    friend Status ReplaceWholeFile(const std::string&, const ByteSource&, const FileSteps&, Links,
                                   PendingReplacements*);
    struct Waiting {
        std::string path;  // as the caller named it, for messages
        std::filesystem::path tmp, target;
        std::uint64_t device = 0;
    };
    void Discard();

    FileSteps steps_;
    std::vector<Waiting> waiting_;
};

enum class CreateOutcome { Created, AlreadyThere, Failed };

struct CreateResult {
    CreateOutcome outcome = CreateOutcome::Failed;
    Status status = Status::Success();  // the reason when Failed
};

// Creates `path` holding `bytes` only when nothing of that name exists, not
// even a link (a link is never followed). A failed write removes the file it
// created, and only that file.
CreateResult CreateNewFile(const std::string& path, std::string_view bytes,
                           const FileSteps& steps = FileSteps::System());

// True when both paths name one existing file (same device and file number,
// after following links).
bool IsSameFile(const std::string& a, const std::string& b);

// What tells files apart whatever names lead to them.
struct FileId {
    std::uint64_t device = 0, number = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept {
        return static_cast<std::size_t>(id.number * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

// The file `path` names, after following links or (Links::Replace) not;
// nothing when there is none.
std::optional<FileId> IdentifyFile(const std::string& path, Links links = Links::Follow);

// The file standard output goes to, when it is one.
std::optional<FileId> IdentifyStandardOutput();

}  // namespace listavo
