#pragma once
// Text listings as files: which names are read as one, and reading one whole.

#include <string>
#include <vector>

#include "image/program_image.h"
#include "status.h"
#include "text/text_reader.h"

namespace listavo {

// Names that are opened as text listings: .txt and .bas, in any letter case.
bool IsTextListingPath(const std::string& path);

// The same names as a file dialog's patterns: "*.txt", "*.bas".
std::vector<std::string> TextListingPatterns();

// Far above the text of the largest program, which names every byte at most
// five characters wide; anything bigger is not a listing.
inline constexpr std::size_t kMaxTextFileSize = 4u << 20;

struct TextFile {
    Status status = Status::Success();
    std::string text;
};

// The whole file. Refuses what is far too large for a listing.
TextFile ReadTextFile(const std::string& path);

}  // namespace listavo
