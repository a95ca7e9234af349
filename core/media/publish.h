#pragma once
// A whole image as a small site: one page per BASIC program and an index page
// with the directory. Built in memory; the caller writes the files.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "media/directory.h"
#include "options.h"
#include "status.h"

namespace listavo {

struct SitePage {
    std::string fileName;  // e.g. "HELLO.html"
    std::string text;      // the page file's bytes
};

// Receives each page as soon as it is built, so that a disk full of programs
// never holds more than one page in memory.
using PageSink = std::function<void(const SitePage& page)>;

struct Site {
    Directory directory;
    std::vector<std::string> pageFiles;  // the pages handed out, in directory order
    std::string indexText;        // the bytes of index.html
    // What to tell the user, in directory order: skipped entries as
    // information, refused ones and trouble with the image as errors.
    std::vector<Message> notes;
    bool refused = false;
};

// Publishes the entries whose names match one of `select` (all when empty).
// `webFont` goes inside each page when the options ask for single-file pages.
Site BuildSite(const Media& media, const Options& options, const std::vector<std::string>& select,
               const PageSink& onPage, std::span<const std::uint8_t> webFont = {});

inline constexpr std::string_view kIndexFileName = "index.html";

}  // namespace listavo
