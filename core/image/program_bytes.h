#pragma once
// A whole .prg file already in memory (a file a browser hands over, a file
// taken out of a container) read into the program image, with the refusals a
// file on disk of that size gets.

#include <cstdint>
#include <span>
#include <string_view>

#include "image/program_image.h"
#include "status.h"

namespace listavo {

// The refusal for a file of `size` bytes, or success when the size is accepted.
Status CheckPrgFileSize(std::int64_t size);

// On failure the image is left as it was. A `source` (such as image and entry
// of a disk) heads the message, since no path names these bytes.
Status ReadPrgBytes(ProgramImage& image, std::span<const std::uint8_t> file, std::string_view source = {});

}  // namespace listavo
