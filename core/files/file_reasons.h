#pragma once
// Why a path cannot be read as a file, worded once for every reader.

#include <filesystem>
#include <string>
#include <system_error>

namespace listavo {

// "is a folder" or "is a pipe or device, not a file" for what exists but is
// no regular file; empty for a regular file or nothing at all.
std::string NotAFileReason(const std::filesystem::file_status& st);

// The refusal of a path that names no file to read: `what` says what is read
// from files ("a program", "a text listing"). Empty when `path` is a file.
std::string NotAFileMessage(const std::string& path, const std::filesystem::file_status& st, std::string_view what);

// The system's reason for a failed call, as ": Permission denied"; empty
// without one.
std::string ReasonSuffix(int error);
std::string ReasonSuffix(const std::error_code& ec);

}  // namespace listavo
