#pragma once
// Whole-file writes that never cost the old contents: the new bytes go to a
// temporary file in the same folder, are flushed to the disk, and only then
// take the old file's place. A failure at any step leaves the old file as it
// was and no temporary file behind.

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Replaces the file at `path` (UTF-8) with exactly `bytes`, keeping the old
// file's permissions. A link is followed: the file it points to is replaced,
// the link stays. A device or pipe is written directly, as nothing can be
// renamed over it, and so is a descriptor's name (/dev/stdout, /dev/fd/N,
// /proc/...), appending; a directory is refused.
Status ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileSteps& steps = FileSteps::System());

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

}  // namespace listavo
