/*
 * Applies the size limits that files on disk and in memory share before copying into the image;
 * the order matters, because FillFromBuffer cuts a longer input without reporting it.
 */
#include "image/program_bytes.h"

#include <string>

namespace listavo {

Status CheckPrgFileSize(std::int64_t size) {
    if (size > kMaxFileSize) return Status::Error(Code::TooLarge);
    if (size < kMinFileSize) return Status::Error(Code::TooShort);
    return Status::Success();
}

Status ReadPrgBytes(ProgramImage& image, std::span<const std::uint8_t> file, std::string_view source) {
    if (Status s = CheckPrgFileSize(static_cast<std::int64_t>(file.size())); !s) {
        return source.empty() ? s : Status::Error(s.code(), std::string(source));
    }
    FillFromBuffer(image, file);
    return Status::Success();
}

}  // namespace listavo
