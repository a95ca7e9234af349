// Any bytes as a disk or tape image, then every entry through the program
// pipeline and the whole image into pages. The sanitizers catch any read
// outside the image; a looping chain would show up as a timeout.
//
// Disk images are far larger than useful fuzz inputs, so for them the input
// is a list of patches onto an image of zeros: the first byte picks the
// format, the second the image's size (exact, with error bytes, or cut
// short), then repeated [sector index: 2 bytes][length: 1 byte][bytes].
// Tape and PC64 images take the input after the first byte as they are.
// The publishing options and an entry pattern come from the input's length
// and its last bytes, so every input still means the same image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/paths.h"
#include "media/directory_lines.h"
#include "media/disk_layout.h"
#include "media/entry_names.h"
#include "media/image_listing.h"
#include "media/media_image.h"
#include "media/publish.h"

using namespace listavo;

namespace {

std::vector<std::uint8_t> PatchedDisk(MediaKind kind, std::span<const std::uint8_t> in) {
    const DiskLayout layout = kind == MediaKind::D64 && !in.empty() && (in[0] & 4) ? DiskLayout(kind, 40)
                                                                                   : DiskLayout::Standard(kind);
    std::size_t size = layout.ImageBytes();
    if (!in.empty()) {
        if ((in[0] & 3) == 1) size += static_cast<std::size_t>(layout.TotalSectors());
        if ((in[0] & 3) == 2) size = size * (in[0] >> 3) / 32;
    }
    std::vector<std::uint8_t> image(size, 0);
    std::size_t pos = 1;
    while (pos + 3 <= in.size()) {
        const std::size_t sector = (in[pos] | (in[pos + 1] << 8)) % static_cast<std::size_t>(layout.TotalSectors());
        std::size_t len = in[pos + 2] + 1u;
        pos += 3;
        if (len > in.size() - pos) len = in.size() - pos;
        for (std::size_t k = 0; k < len && sector * kSectorSize + k < image.size(); ++k)
            image[sector * kSectorSize + k] = in[pos + k];
        pos += len;
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> in(data + 1, size - 1);
    static constexpr MediaKind kKinds[] = {MediaKind::D64, MediaKind::D71, MediaKind::D81, MediaKind::T64,
                                           MediaKind::P00};
    const MediaKind kind = kKinds[data[0] % 5];
    Media media{kind, "fuzz.img", {}};
    if (kind == MediaKind::T64 || kind == MediaKind::P00)
        media.bytes.assign(in.begin(), in.end());
    else
        media.bytes = PatchedDisk(kind, in);
    (void)DetectMedia(media.bytes, "fuzz.img");
    const Directory directory = ReadDirectory(media);
    (void)DirectoryText(directory);
    for (const DirectoryLine& line : DirectoryLines(directory)) (void)DirectoryLineText(line);

    // Up to 16 trailing bytes as a --select pattern and as an image's stem.
    const std::string tail(reinterpret_cast<const char*>(data) + size - std::min<std::size_t>(size, 16),
                           std::min<std::size_t>(size, 16));
    const std::string folder = SiteFolderName(tail);
    if (folder.empty() || folder.front() == '.' || IsWindowsDeviceName(folder)) __builtin_trap();

    Options o;
    o.lowerCase = (data[0] & 0x80) != 0;
    o.format = (data[0] & 0x40) != 0;
    o.withProgram = (size & 1) != 0;
    o.singleFile = (size & 2) != 0;
    o.xref = (size & 4) != 0;
    o.standardCharacters = (size & 8) != 0;
    std::vector<std::string> select;
    if ((size & 16) != 0) select.push_back(tail);
    std::size_t pages = 0, beside = 0;
    const Site site = BuildSite(media, o, select, [&pages, &beside](const SitePage& p) {
        if (!p.fileName.ends_with(".html")) {
            ++beside;  // a program or its text, which may be empty
            return;
        }
        if (p.text.empty()) __builtin_trap();
        ++pages;
    });
    // Each page comes with its program and text unless it carries them inside.
    const std::size_t besideEach = o.withProgram && !o.singleFile ? 2 : 0;
    if (pages != site.pageFiles.size() || beside != besideEach * pages || site.indexText.empty()) __builtin_trap();

    // The listings as text are bounded as the site is, however the entries overlap.
    std::uint64_t printed = 0;
    (void)ListImage(
        media, directory, o, OutputKind::Listing, select,
        [&printed](std::string_view text) {
            printed += text.size();
            return true;
        },
        [](const Message&) {});
    if (printed > SiteByteLimit(media.bytes.size())) __builtin_trap();
    return 0;
}
