#pragma once
// The layer speaks UTF-8; the wide Win32 calls speak UTF-16.

#include <string>
#include <string_view>

namespace listavo::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace listavo::win32
