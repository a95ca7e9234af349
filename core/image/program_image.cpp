/*
 * Loads a program into the fixed image buffer, from disk or from memory, and reads words back out
 * of it. ReadPrg refuses step by step, from a missing path through the kind of file and its size
 * to the opening, and touches the image only once the file is open. Both ways of loading set
 * byteCount last and leave the cursor alone.
 */
#include "image/program_image.h"

#include "files/file_reasons.h"
#include "image/paths.h"
#include "image/program_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace listavo {

namespace fs = std::filesystem;

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle OpenForReading(const fs::path& p) {
#ifdef _WIN32
    return FileHandle(_wfopen(p.c_str(), L"rb"));
#else
    return FileHandle(std::fopen(p.c_str(), "rb"));
#endif
}

}  // namespace

std::uint16_t ProgramImage::ReadWord() {
    // The index is widened before adding 1, so the sum cannot overflow the 32-bit cursor.
    const std::uint16_t w = static_cast<std::uint16_t>(At(cursor) | (At(static_cast<std::int64_t>(cursor) + 1) << 8));
    cursor += 2;
    return w;
}

Status ReadPrg(ProgramImage& image, const std::string& path) {
    const fs::path p = PathFromUtf8(path);
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (!fs::exists(st)) {
        // A folder on the way that may not be searched is no missing file.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            return Status::Error(Code::FileNotOpened, path, ReasonSuffix(ec));
        return Status::Error(Code::FileNotFound, path);
    }
    // A pipe or device gives no size to check, and may never end.
    if (const std::string refusal = NotAFileMessage(path, st, "a program"); !refusal.empty())
        return Status::Error(refusal);

    // If the size cannot be found, -1 remains and is refused as too short.
    std::int64_t size = -1;
    if (const auto s = fs::file_size(p, ec); !ec) size = static_cast<std::int64_t>(s);
    if (Status s = CheckPrgFileSize(size); !s) return s;

    errno = 0;
    FileHandle file = OpenForReading(p);
    if (!file) return Status::Error(Code::FileNotOpened, path, ReasonSuffix(errno));

    // The limit holds even if the file has grown since its size was checked; byteCount takes what
    // was really read.
    const std::size_t got = std::fread(image.bytes.data(), 1, kMaxFileSize, file.get());
    if (std::ferror(file.get())) return Status::Error(Code::FileNotRead, path);
    image.byteCount = static_cast<std::int32_t>(got);
    return Status::Success();
}

void FillFromBuffer(ProgramImage& image, std::span<const std::uint8_t> data) {
    const std::size_t n = std::min<std::size_t>(data.size(), kMaxFileSize);
    std::copy_n(data.begin(), n, image.bytes.begin());
    image.byteCount = static_cast<std::int32_t>(n);
}

}  // namespace listavo
