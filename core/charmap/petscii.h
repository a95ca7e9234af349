#pragma once
// PETSCII byte -> screen code -> the character our PETSCII font draws for it.
// The font holds the upper-case/graphics set at U+EE00 + screen code and the
// lower-case set at U+EF00 + screen code; plain ASCII stays itself.

#include <cstdint>
#include <string>

namespace listavo {

inline constexpr char32_t kUpperSetBase = 0xEE00;
inline constexpr char32_t kLowerSetBase = 0xEF00;

std::uint8_t PETSCIItoC64(std::uint8_t b);

// The code point the font draws for byte b (what PETSCIItoUTF8 encodes).
char32_t PETSCIItoCodePoint(std::uint8_t b, bool lowerCase);

// UTF-8 text of one character (1 to 3 bytes), appended to out.
void AppendPETSCIIasUTF8(std::string& out, std::uint8_t b, bool lowerCase);
std::string PETSCIItoUTF8(std::uint8_t b, bool lowerCase);

// HTML text of one character, appended to out. nbsp: blanks become "&nbsp;".
void AppendPETSCIIasHTML(std::string& out, std::uint8_t b, bool lowerCase, bool nbsp);
std::string PETSCIItoHTML(std::uint8_t b, bool lowerCase, bool nbsp);

// Appends code point cp as UTF-8.
void AppendUTF8(std::string& out, char32_t cp);

}  // namespace listavo
