#pragma once
// listavo-cli --text and --tokenize: programs as plain-text listings and back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/load.h"
#include "machine/machine.h"
#include "text/text_reader.h"

namespace listavo::cli {

class ResultWriter;

// Makes the folder that -o names, with its parents. Empty when it is there
// afterwards; otherwise the message that says why not.
std::string MakeOutputDirectory(const std::string& path);
// The refusal of a folder whose name a file (or a link) already has.
std::string NotAFolder(const std::string& path);

// "4097", "$1001" or "0x1001"; nothing for anything else or beyond 16 bits.
std::optional<std::uint16_t> ParseLoadAddress(std::string_view text);

// Each program's text to standard output, or with `output` to a file (one
// program) or a directory (several, or an existing one) as NAME.txt; "-" is
// standard output. Each is written in the BASIC of `choice` (Auto: its own
// machine's). Returns the exit status: 0, or 1 when any program failed.
int WriteProgramTexts(const std::vector<std::string>& programs, const std::optional<std::string>& output,
                      Machine choice, Checksum checksum, ResultWriter& results);

// Each text listing tokenized for `choice` to NAME.prg beside it, or to
// `output` as above; "-" writes the program bytes to standard output.
int TokenizeTextFiles(const std::vector<std::string>& texts, const std::optional<std::string>& output,
                      const TextChoice& choice, ResultWriter& results);

}  // namespace listavo::cli
