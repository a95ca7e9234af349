#pragma once
// Tokenizes a listing in plain text into a program: the editor's work when the
// lines are typed in, at a load address of the caller's choice.
//
// Each non-blank text line is a line number, blanks or tabs, and the line's
// text; lines end in LF, CR LF or CR alone (the machine's own line end).
// Characters stand for PETSCII bytes (see text_form.h); "{name}" for a byte
// of the machine's names (another machine's name is read as that machine
// means it, with a warning), "{$xx}" for any byte, "{3 down}" for three of one.
// Outside strings, remarks and DATA items typed keywords become tokens, also
// when abbreviated as on the machine (gO for GOTO in the lower-case form).
//
// Limits: line numbers 0 to 65535, never falling. Numbers above 63999 and
// repeated ones, which the machines' editors never store but a stored
// program may hold, are warned about, or with `strict` refused; a line's text is not limited by the
// machine's 88-character input line, only by the program image, because
// stored programs hold longer lines and must come back as they are.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"
#include "text/mnemonics.h"
#include "text/text_form.h"

namespace listavo {

inline constexpr std::uint16_t kDefaultLoadAddress = 0x1001;

struct TokenizeOptions {
    std::uint16_t loadAddress = kDefaultLoadAddress;
    // Nothing: the form the text looks typed in (see GuessLetterCase).
    std::optional<LetterCase> letters = std::nullopt;
    TextNames names = TextNames::Plus4;
    Dialect dialect = Dialect::Basic35;
    // Refuse what is otherwise a warning (see TokenizedText::warnings).
    bool strict = false;
};

// The highest line number the machines' editors take.
inline constexpr unsigned kHighestTypedLineNumber = 63999;

struct TokenizedText {
    Status status = Status::Success();
    // The .prg bytes: load address, linked lines, end marker. Empty on failure.
    std::vector<std::uint8_t> bytes;
    int lineCount = 0;
    LetterCase letters = LetterCase::Lower;  // the form the text was read in
    // The form was forced, and the text looks typed in the other one.
    bool formsDisagree = false;
    // Lines no editor would have stored, and lines that name a key by another
    // machine's name, each naming its text line.
    std::vector<std::string> warnings;
};

// Why a line warrants a warning, or with `strict` a refusal.
std::string AboveTypedLineNumbers();
std::string RepeatedLineNumber();

// Upper when every letter outside strings and braces is a capital, as people
// type BASIC on a keyboard without the machine's character set; else Lower.
LetterCase GuessLetterCase(std::string_view text);

// Refuses bad text with a message naming the text line (and the BASIC line
// once its number is known) and what is wrong.
TokenizedText TokenizeText(std::string_view text, const TokenizeOptions& options = {});

}  // namespace listavo
