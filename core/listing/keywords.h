#pragma once
// BASIC 3.5 keyword texts for the token bytes 0x80..0xFD. Some texts carry one
// leading and/or trailing blank: they say where "Format listing with spaces"
// puts blanks, and are never part of the keyword itself.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace listavo {

inline constexpr std::uint8_t kFirstToken = 0x80;
inline constexpr std::uint8_t kLastToken = 0xFD;

namespace token {
inline constexpr std::uint8_t Goto = 0x89, Run = 0x8A, If = 0x8B, Restore = 0x8C, Gosub = 0x8D, Rem = 0x8F,
                              On = 0x91, Get = 0xA1, To = 0xA4, Then = 0xA7, Go = 0xCB, Else = 0xD5,
                              Resume = 0xD6, Trap = 0xD7, Key = 0xF9;
}

inline constexpr std::array<std::string_view, kLastToken - kFirstToken + 1> kKeywordTexts = {
    "END",       "FOR ",    "NEXT",     "DATA ",    "INPUT#",  "INPUT ",  "DIM ",      "READ ",
    "LET ",      "GOTO ",   "RUN ",     "IF ",      "RESTORE ", "GOSUB ", "RETURN",    "REM ",
    "STOP",      "ON ",     "WAIT ",    "LOAD ",    "SAVE ",   "VERIFY ", "DEF ",      "POKE ",
    "PRINT#",    "PRINT ",  "CONT",     "LIST ",    "CLR",     "CMD ",    "SYS ",      "OPEN ",
    "CLOSE ",    "GET ",    "NEW",      "TAB(",     " TO ",    "FN",      "SPC(",      " THEN ",
    " NOT ",     " STEP ",  "+",        "-",        "*",       "/",       "^",         " AND ",
    " OR ",      ">",       "=",        "<",        "SGN",     "INT",     "ABS",       "USR",
    "FRE",       "POS",     "SQR",      "RND",      "LOG",     "EXP",     "COS",       "SIN",
    "TAN",       "ATN",     "PEEK",     "LEN",      "STR$",    "VAL",     "ASC",       "CHR$",
    "LEFT$",     "RIGHT$",  "MID$",     "GO",       "RGR",     "RCLR",    "RLUM",      "JOY",
    "RDOT",      "DEC",     "HEX$",     "ERR$",     "INSTR",   "ELSE ",   "RESUME ",   "TRAP ",
    "TRON",      "TROFF",   "SOUND ",   "VOL ",     "AUTO ",   "PUDEF ",  "GRAPHIC ",  "PAINT ",
    "CHAR ",     "BOX ",    "CIRCLE ",  "GSHAPE",   "SSHAPE",  "DRAW",    "LOCATE",    "COLOR ",
    "SCNCLR",    "SCALE",   "HELP",     "DO ",      "LOOP ",   "EXIT",    "DIRECTORY ", "DSAVE ",
    "DLOAD ",    "HEADER ", "SCRATCH ", "COLLECT ", "COPY ",   "RENAME ", "BACKUP ",   "DELETE ",
    "RENUMBER ", "KEY ",    "MONITOR",  "USING ",   "UNTIL ",  "WHILE ",
};

inline constexpr bool IsToken(std::uint8_t b) { return b >= kFirstToken && b <= kLastToken; }

// The stored text of a token, blanks included. Precondition: IsToken(b).
inline constexpr std::string_view KeywordText(std::uint8_t b) { return kKeywordTexts[b - kFirstToken]; }

namespace detail {
constexpr std::string_view Trim(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}
inline constexpr auto kTrimmedKeywords = [] {
    std::array<std::string_view, kKeywordTexts.size()> a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = Trim(kKeywordTexts[i]);
    return a;
}();
}  // namespace detail

// The keyword without its formatting blanks. Precondition: IsToken(b).
inline constexpr std::string_view TrimmedKeyword(std::uint8_t b) { return detail::kTrimmedKeywords[b - kFirstToken]; }

// The token whose trimmed keyword is `word` (upper case), if any.
std::optional<std::uint8_t> TokenForKeyword(std::string_view word);

}  // namespace listavo
