#pragma once
// listavo-cli on a disk or tape image: publish it as a small site, print its
// directory, or print its programs' listings.

#include <optional>
#include <string>
#include <vector>

#include "convert/outputs.h"
#include "media/directory.h"
#include "options.h"

namespace listavo::cli {

class ResultWriter;

struct ImageRequest {
    Options options;
    std::optional<std::string> output;  // "-": standard output
    // A printed output (--listing, --bbcode, --markdown, --text): each program to standard output.
    std::optional<OutputKind> printed;
    bool directoryOnly = false;
    std::vector<std::string> select;
    bool severalInputs = false;  // -o then names a folder that holds one folder per image
};

// The exit status for this image: 0, 1 (something refused) or 2 (usage).
int RunImage(const std::string& path, const Media& media, const ImageRequest& request, ResultWriter& results);

}  // namespace listavo::cli
