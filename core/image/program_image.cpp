#include "image/program_image.h"

#include "image/paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace listavo {

namespace fs = std::filesystem;

namespace {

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
    const std::uint16_t w = static_cast<std::uint16_t>(At(cursor) | (At(static_cast<std::int64_t>(cursor) + 1) << 8));
    cursor += 2;
    return w;
}

Status ReadPrg(ProgramImage& image, const std::string& path) {
    const fs::path p = PathFromUtf8(path);
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (!fs::exists(st) || fs::is_directory(st)) return Status::Error("Cannot find file " + path);

    std::int64_t size = -1;
    if (const auto s = fs::file_size(p, ec); !ec) size = static_cast<std::int64_t>(s);
    if (size > kMaxFileSize) return Status::Error("This program would be too large for a Plus/4!");
    if (size < kMinFileSize) return Status::Error("Too short file to be a valid BASIC program.");

    FileHandle file = OpenForReading(p);
    if (!file) return Status::Error("Error opening file " + path);

    const std::size_t got = std::fread(image.bytes.data(), 1, kMaxFileSize, file.get());
    if (std::ferror(file.get())) return Status::Error("Error reading file " + path);
    image.byteCount = static_cast<std::int32_t>(got);
    return Status::Success();
}

Status ReadPrgBytes(ProgramImage& image, std::span<const std::uint8_t> data, std::string_view source) {
    const std::string head = std::string(source) + ": ";
    if (data.size() > static_cast<std::size_t>(kMaxFileSize))
        return Status::Error(head + "This program would be too large for a Plus/4!");
    if (data.size() < static_cast<std::size_t>(kMinFileSize))
        return Status::Error(head + "Too short file to be a valid BASIC program.");
    FillFromBuffer(image, data);
    return Status::Success();
}

void FillFromBuffer(ProgramImage& image, std::span<const std::uint8_t> data) {
    const std::size_t n = std::min<std::size_t>(data.size(), kMaxFileSize);
    std::copy_n(data.begin(), n, image.bytes.begin());
    image.byteCount = static_cast<std::int32_t>(n);
}

}  // namespace listavo
