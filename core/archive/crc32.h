#pragma once
// The CRC-32 that both the zip and the PNG formats check their bytes with.

#include <cstdint>
#include <string_view>

namespace listavo {

std::uint32_t Crc32(std::string_view bytes);

}  // namespace listavo
