#pragma once
// Whole-file writes that never cost the old contents: the new bytes go to a
// temporary file in the same folder and only then take the old file's place.
// A failure at any step leaves the old file as it was and no temporary file
// behind. Only bytes that replace an old file are flushed to the disk before
// the rename: a file that did not exist costs nothing to write again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "status.h"

namespace listavo {

// The steps that put bytes on the disk, swappable so that tests can fail them
// the way a full disk or a failing device does.
struct FileSteps {
    // As write(2): the number of bytes written, or -1 with errno set.
    std::function<std::int64_t(int fd, const char* data, std::size_t size)> write;
    // As fsync(2): 0, or -1 with errno set.
    std::function<int(int fd)> sync;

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

// Replaces the file at `path` (UTF-8) with exactly `bytes`, keeping the old
// file's permissions; a directory is refused.
Status ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileSteps& steps = FileSteps::System(),
                        Links links = Links::Follow);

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
