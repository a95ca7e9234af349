#pragma once
// The directory laid out as the machine lists it:
//   0 "DISK NAME       " ID 2A      (reversed from the first quote)
//   13   "HELLO"            PRG
//   651 BLOCKS FREE.

#include <span>
#include <string>
#include <vector>

#include "media/directory.h"

namespace listavo {

struct DirectoryLine {
    // All PETSCII. `quoted` is the part a page links or reverses.
    std::string lead, quoted, tail;
    bool reverse = false;
    int entry = -1;  // index into Directory::entries; -1 for header and footer
};

std::vector<DirectoryLine> DirectoryLines(const Directory& dir);

// One line as UTF-8 text in the font's code points, the header's quoted part
// in reversed glyphs as the machine shows it; no line end.
std::string DirectoryLineText(const DirectoryLine& line);

// The lines as UTF-8 text (the font's code points for graphics), each ending
// in "\n". An entry with a non-empty `notes[i]` (ASCII) has it at its line's end.
std::string DirectoryText(const Directory& dir, std::span<const std::string> notes = {});

}  // namespace listavo
