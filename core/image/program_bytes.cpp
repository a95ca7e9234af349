#include "image/program_bytes.h"

#include <string>

namespace listavo {

Status CheckPrgFileSize(std::int64_t size) {
    if (size > kMaxFileSize) return Status::Error("This program would be too large for a Plus/4!");
    if (size < kMinFileSize) return Status::Error("Too short file to be a valid BASIC program.");
    return Status::Success();
}

Status ReadPrgBytes(ProgramImage& image, std::span<const std::uint8_t> file, std::string_view source) {
    if (Status s = CheckPrgFileSize(static_cast<std::int64_t>(file.size())); !s) {
        return source.empty() ? s : Status::Error(std::string(source) + ": " + s.message().text);
    }
    FillFromBuffer(image, file);
    return Status::Success();
}

}  // namespace listavo
