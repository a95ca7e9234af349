#pragma once
// The clipboard's device-independent bitmap for programs that paste no PNG.

#include <optional>
#include <string>
#include <string_view>

namespace listavo::win32 {

// A packed DIB (header, colour table, bottom-up rows) of a PNG as the picture
// export writes it: 4-bit palette, not interlaced, rows filtered "none" or
// "up". Nothing for any other PNG, or one too large to hold twice.
std::optional<std::string> DibOfPng(std::string_view png);

}  // namespace listavo::win32
