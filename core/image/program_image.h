#pragma once
// The program image: a .prg file's bytes (load address first) exactly as read,
// in a fixed buffer one byte larger than the largest accepted file.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "status.h"

namespace listavo {

inline constexpr std::int32_t kImageSize = 60672;
inline constexpr std::int32_t kMaxFileSize = kImageSize - 1;  // 0xECFF
inline constexpr std::int32_t kMinFileSize = 4;

struct ProgramImage {
    std::array<std::uint8_t, kImageSize> bytes{};
    // Bytes put into the image by the last successful read; the rest is stale.
    std::int32_t byteCount = 0;
    // Index of the next byte ReadWord reads.
    std::int32_t cursor = 0;

    // Little-endian word at the cursor; the cursor moves on by 2. Bytes past the
    // end of the image read as 0, so no input can make this read outside it.
    std::uint16_t ReadWord();

    // Byte at index i, or 0 outside the image.
    std::uint8_t At(std::int64_t i) const {
        return (i >= 0 && i < kImageSize) ? bytes[static_cast<std::size_t>(i)] : 0;
    }
    std::uint16_t LoadAddress() const { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }
};

// Reads the file at `path` (UTF-8) into the image. Messages name the path as given.
// On failure the byte count stays as it was.
Status ReadPrg(ProgramImage& image, const std::string& path);

// Fills the image from bytes in memory (the built-in sample, fuzzing). Takes at
// most kMaxFileSize bytes; never fails.
void FillFromBuffer(ProgramImage& image, std::span<const std::uint8_t> data);

}  // namespace listavo
