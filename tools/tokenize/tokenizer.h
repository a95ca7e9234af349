#pragma once
// Turns BASIC 3.5 source text into a .prg file the way the machine's editor
// stores typed lines, with the keyword table the listing builder reads back.
//
// Source text: one program line per text line, "<number> <text>". Characters
// 0x20..0x5F stand for the PETSCII bytes of the same value (so '\' is the
// pound sign, '^' the up arrow, '_' the left arrow); any other byte is written
// as an escape, either "{$hh}" or one of the names of ByteNames() such as
// "{CLR}" or "{RVS ON}". Empty lines and lines starting with ';' are comments.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace listavo::tokenize {

inline constexpr std::uint16_t kDefaultLoadAddress = 0x1001;

struct SourceError : std::runtime_error {
    SourceError(int sourceLine, const std::string& what)
        : std::runtime_error("line " + std::to_string(sourceLine) + ": " + what), sourceLine(sourceLine) {}
    int sourceLine;
};

// The named escapes: control codes and colours as the keyboard labels them.
std::span<const std::pair<std::string_view, std::uint8_t>> ByteNames();

// One line's text (after the line number) as PETSCII bytes, escapes resolved.
// Throws SourceError naming `sourceLine`.
std::vector<std::uint8_t> DecodeText(std::string_view text, int sourceLine = 0);

// The inverse of DecodeText: printable bytes as themselves, the rest escaped.
std::string EncodeText(std::span<const std::uint8_t> bytes);

// Crunches one line's PETSCII text: outside strings, REM text and DATA items,
// every place where a keyword of the table starts becomes its token, trying
// the tokens in table order (so GOTO wins over GO, INPUT# over INPUT) and
// "?" becomes PRINT; everything else is stored as typed.
std::vector<std::uint8_t> CrunchLine(std::span<const std::uint8_t> text);

// The whole .prg: load address, linked lines, end marker. Line numbers must
// rise and stay within 0..63999; a line needs some text.
std::vector<std::uint8_t> TokenizeProgram(std::string_view source,
                                          std::uint16_t loadAddress = kDefaultLoadAddress);

}  // namespace listavo::tokenize
