#pragma once
// The PNG's compression by zlib, for the shells that link it.

#include <optional>
#include <string>
#include <string_view>

namespace listavo {

std::optional<std::string> ZlibDeflate(std::string_view data);

}  // namespace listavo
