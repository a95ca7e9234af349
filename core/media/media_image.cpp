/*
 * Decides whether a file is a disk or tape image, loads it, and passes directory and entry
 * requests to the reader for its kind. ReadMediaFile checks the size, reads the whole file and
 * lets DetectMedia judge it, by signature or size and header first and by extension last. What is
 * not an image comes back without media, and errors are reported only for files with an image's
 * extension, so the caller can try the others as programs. ReadDirectory and ReadEntry then switch
 * on the kind found here.
 */
#include "media/media_image.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <system_error>

#include "files/file_reasons.h"
#include "image/paths.h"
#include "media/disk_layout.h"
#include "media/media_readers.h"

namespace listavo {

namespace fs = std::filesystem;

namespace {

std::string LowerExtension(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of(kPathSeparators);
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    // A dot at the very start makes a hidden file's name, not an extension: ".d64" has none.
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string ext(base.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext;
}

struct NamedKind {
    std::string_view extension;
    MediaKind kind;
};
constexpr NamedKind kImageExtensions[] = {
    {"d64", MediaKind::D64}, {"d71", MediaKind::D71}, {"d81", MediaKind::D81}, {"t64", MediaKind::T64}};
// P00 .. P99, and the other types' S00, U00, R00, D00.
constexpr std::string_view kP00TypeLetters = "psurd";

std::optional<MediaKind> KindOfExtension(const std::string& ext) {
    for (const NamedKind& k : kImageExtensions)
        if (ext == k.extension) return k.kind;
    // The extension is already in lower case here, so "P00" arrives as "p00".
    if (ext.size() == 3 && kP00TypeLetters.find(ext[0]) != std::string_view::npos && ext[1] >= '0' && ext[1] <= '9' &&
        ext[2] >= '0' && ext[2] <= '9')
        return MediaKind::P00;
    return std::nullopt;
}

bool StartsWith(std::span<const std::uint8_t> b, std::string_view s) {
    return b.size() >= s.size() && std::memcmp(b.data(), s.data(), s.size()) == 0;
}

// The header sector of a formatted disk links to the directory track and
// names the DOS format.
bool LooksLikeDisk(std::span<const std::uint8_t> b, const DiskLayout& l) {
    const auto header = DiskSectors(b, l).Sector(l.DirectoryTrack(), 0);
    if (header.empty()) return false;
    const std::uint8_t dosVersion = l.kind() == MediaKind::D81 ? 'D' : 'A';
    // Either sign is enough: on a D64 a link to track 18 or the letter 'A', on a D81 a link to
    // track 40 or a 'D'.
    return header[0] == l.DirectoryTrack() || header[2] == dosVersion;
}

}  // namespace

bool HasImageExtension(std::string_view fileName) { return KindOfExtension(LowerExtension(fileName)).has_value(); }

std::vector<std::string> ImageNamePatterns() {
    std::vector<std::string> patterns;
    for (const NamedKind& k : kImageExtensions) patterns.push_back("*." + std::string(k.extension));
    for (const char letter : kP00TypeLetters) patterns.push_back(std::string("*.") + letter + "0?");
    return patterns;
}

std::optional<MediaKind> DetectMedia(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    const std::string ext = LowerExtension(fileName);
    // Stands before the tests of the content, so a .prg file is never taken for an image, whatever
    // its bytes are.
    if (ext == "prg") return std::nullopt;
    // The length is given because the signature ends in a zero byte, at which a plain literal
    // would stop.
    if (StartsWith(bytes, std::string_view("C64File\0", 8))) return MediaKind::P00;
    if (bytes.size() >= 64 && (StartsWith(bytes, "C64 tape image file") || StartsWith(bytes, "C64S tape")))
        return MediaKind::T64;
    // The size alone is not enough here: a file that happens to have a disk's size must also show
    // a fitting header, or else its extension decides.
    for (MediaKind k : {MediaKind::D64, MediaKind::D71, MediaKind::D81}) {
        const std::optional<DiskLayout> l = DiskLayout::ForSize(k, bytes.size());
        if (l && LooksLikeDisk(bytes, *l)) return k;
    }
    // A damaged or truncated image still goes to its reader, which says what
    // is wrong with it.
    return KindOfExtension(ext);
}

MediaFile ReadMediaFile(const std::string& path) {
    MediaFile out;
    const fs::path p = PathFromUtf8(path);
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    // Programs and anything unreadable take the program's path and its messages.
    if (ec || LowerExtension(path) == "prg") return out;
    // Tested before the buffer is made, so the file's size cannot ask for more memory than the
    // limit.
    if (size > kMaxMediaFileSize) {
        if (HasImageExtension(path)) out.status = Status::Error(Code::ImageTooLarge, path);
        return out;
    }
    // Cleared so that the reason given below does not come from an earlier call.
    errno = 0;
    std::ifstream f(p, std::ios::binary);
    if (!f) {
        if (HasImageExtension(path)) out.status = Status::Error(Code::FileNotOpened, path, ReasonSuffix(errno));
        return out;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that became shorter since its size was taken fails here, as read() must deliver the
    // full count.
    if (!f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        if (HasImageExtension(path)) out.status = Status::Error(Code::FileNotRead, path);
        return out;
    }
    const std::optional<MediaKind> kind = DetectMedia(bytes, path);
    if (!kind) return out;
    const std::size_t slash = path.find_last_of(kPathSeparators);
    // The name is kept without its folder, as EntryLabel puts it before each entry's name. The
    // bytes are moved, so DetectMedia has to run before this.
    out.media = Media{*kind, slash == std::string::npos ? path : path.substr(slash + 1), std::move(bytes)};
    return out;
}

Directory ReadDirectory(const Media& media) {
    switch (media.kind) {
        case MediaKind::T64: return ReadTapeDirectory(media);
        case MediaKind::P00: return ReadPc64Directory(media);
        // The three disk kinds share one reader, which picks the track layout by the kind and the
        // image's size.
        default: return ReadDiskDirectory(media);
    }
}

// The entry must come from this image's own directory, because its track and sector are looked up
// in these bytes.
EntryBytes ReadEntry(const Media& media, const DirEntry& entry) {
    switch (media.kind) {
        case MediaKind::T64: return ReadTapeEntry(media, entry);
        case MediaKind::P00: return ReadPc64Entry(media, entry);
        default: return ReadDiskEntry(media, entry);
    }
}

std::string_view FileTypeName(FileType type) {
    static constexpr std::string_view kNames[] = {"DEL", "SEQ", "PRG", "USR", "REL", "???"};
    return kNames[static_cast<int>(type)];
}

}  // namespace listavo
