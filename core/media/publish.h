#pragma once
// A whole image as a small site: one page per BASIC program and an index page
// with the directory. Built in memory; the caller writes the files.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "media/directory.h"
#include "options.h"
#include "status.h"

namespace listavo {

struct SitePage {
    std::string fileName;  // e.g. "HELLO.html", or with withProgram "HELLO.prg" and "HELLO.txt"
    std::string text;      // the file's bytes
};

// Receives each file as soon as it is built, so that a disk full of programs
// never holds more than one page in memory. With Options::withProgram each
// page is followed by its program and text form, unless the page carries
// them inside (singleFile).
using PageSink = std::function<void(const SitePage& page)>;

struct Site {
    Directory directory;
    std::vector<std::string> pageFiles;  // the pages handed out, in directory order (no .prg or .txt)
    std::string indexText;        // the bytes of index.html
    // What to tell the user, in directory order: skipped entries as
    // information, refused ones and trouble with the image as errors.
    std::vector<Message> notes;
    bool refused = false;
};

// What the pages of one image may take together, not counting a font inside
// each: far more than any real image's programs need, so that an image whose
// entries overlap one another (every entry starting one sector further into
// one long chain) cannot fill the disk.
inline constexpr std::uint64_t kSiteBytesPerImageByte = 64;
inline constexpr std::uint64_t kSiteBytesAllowance = 1 << 20;
// The same bound holds for an image's listings as text.
std::uint64_t SiteByteLimit(std::size_t imageSize);
// Why `work` ("publishing", "listing") stopped at `entry`.
Status OutputLimitReached(const Media& media, const DirEntry& entry, std::string_view work, std::uint64_t limit);

// Publishes the entries whose names match one of `select` (all when empty).
// Entries that are one file under several names share one page. Stops with an
// error when the pages outgrow SiteByteLimit.
// `webFont` goes inside each page when the options ask for single-file pages.
Site BuildSite(const Media& media, const Options& options, const std::vector<std::string>& select,
               const PageSink& onPage, std::span<const std::uint8_t> webFont = {});

inline constexpr std::string_view kIndexFileName = "index.html";

}  // namespace listavo
