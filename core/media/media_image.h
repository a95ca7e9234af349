#pragma once
// Disk and tape images as inputs: recognising them, listing their directory
// and taking one file's bytes out of them.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/directory.h"
#include "status.h"

namespace listavo {

// The kind of image these bytes are, judged by size and structure first and by
// the file name's extension second; nothing for a program (a .prg always is
// one) or anything else.
std::optional<MediaKind> DetectMedia(std::span<const std::uint8_t> bytes, std::string_view fileName);

// True for a name whose extension only an image has (.d64, .t64, ...), so that
// a caller can tell such a file's read errors apart from a program's.
bool HasImageExtension(std::string_view fileName);

// Those extensions as a file dialog's patterns: "*.d64", and "*.p0?" for the
// P00 family. A dialog's "?" takes any character, so "*.p??" would show
// every .png and .pdf; the first ten numbers are what emulators write.
std::vector<std::string> ImageNamePatterns();

// The largest image file read; any real image is far smaller.
inline constexpr std::size_t kMaxMediaFileSize = 4 * 1024 * 1024;

struct MediaFile {
    Status status = Status::Success();
    std::optional<Media> media;  // nothing: not an image, read it as a program
};

// Reads `path` (UTF-8) when it is an image. Messages name the path.
MediaFile ReadMediaFile(const std::string& path);

Directory ReadDirectory(const Media& media);
EntryBytes ReadEntry(const Media& media, const DirEntry& entry);

}  // namespace listavo
