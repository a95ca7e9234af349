#pragma once
// A checked program as plain text: one text line per BASIC line, the line
// number, one blank, then the line's text with keywords spelled out and the
// bytes that have no character of their own given by {name} or {$xx}.
// Tokenizing the text with the same letter case gives back the same bytes:
// wherever a plain spelling would come back differently (letters that would
// crunch into a keyword, a token inside a remark, a blank the tokenizer would
// skip or an editor would strip), the byte is written by number instead.

#include <cstdint>
#include <span>
#include <string>

#include "image/program_image.h"
#include "listing/checksum.h"
#include "text/mnemonics.h"
#include "text/text_form.h"

namespace listavo {

// The text of one stored line (its text bytes, without link, number and the
// closing zero), without a line end.
std::string LineText(unsigned number, std::span<const std::uint8_t> text, LetterCase letters = LetterCase::Lower,
                     Dialect dialect = Dialect::Basic35, TextNames names = TextNames::Plus4);

// Every line of an image that the line chain check accepted, each ended by
// '\n', with its type-in checksum last after a tab when one is asked for.
// Walks the chain like the listing builder and never reads outside the image.
std::string ProgramText(const ProgramImage& image, LetterCase letters = LetterCase::Lower,
                        Dialect dialect = Dialect::Basic35, TextNames names = TextNames::Plus4,
                        Checksum checksum = Checksum::Off);

// How a line's checksum ends its line in text: a tab, then "<042>". The
// tokenizer passes over it, as a tab has no place in a line's text.
std::string ChecksumSuffix(std::string_view sum);

// Bytes a file holds after the program's end marker (often machine code that
// the program calls), which its text cannot carry. For a checked image.
std::int32_t BytesAfterProgram(const ProgramImage& image);

}  // namespace listavo
