/*
 * Converts one narrow kind of PNG into a DIB held in a single string. A walk over the chunks
 * gathers size, palette and compressed data; the sizes are then checked, the data inflated in one
 * go, and header, colour table and rows appended in the order a packed DIB needs. Any check that
 * fails gives nullopt, so a half-written bitmap never gets out.
 */
#include "png_dib.h"

#include <windows.h>
#include <zlib.h>

#include <cstdint>

namespace listavo::win32 {

namespace {

// The clipboard holds the bitmap beside the PNG: far below what a 32-bit zlib length can count.
constexpr std::uint64_t kMaxBytes = 256u << 20;

// The caller makes sure that four bytes exist at `at`. The cast keeps a byte of 0x80 or more from
// being sign-extended over the bytes already gathered.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::optional<std::string> DibOfPng(std::string_view png) {
    // Input shorter than 8 bytes fails here too, so the subtraction in the loop below cannot wrap.
    if (png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return std::nullopt;
    std::uint32_t width = 0, height = 0;
    std::string_view palette;
    std::string compressed;
    bool header = false;
    // 12 bytes are a chunk's length, type and CRC around its data.
    for (std::size_t at = 8; png.size() - at >= 12;) {
        const std::uint32_t length = BigEndian32(png, at);
        // Compared by subtraction, since adding 12 to a huge length could overflow a 32-bit size.
        if (length > png.size() - at - 12) return std::nullopt;
        const std::string_view type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
        if (type == "IHDR") {
            // 4 bits a pixel, palette, deflate, adaptive filters, no interlace.
            if (length != 13 || data.substr(8) != std::string_view("\x04\x03\x00\x00\x00", 5)) return std::nullopt;
            width = BigEndian32(data, 0);
            height = BigEndian32(data, 4);
            header = true;
        } else if (type == "PLTE") {
            palette = data;
        } else if (type == "IDAT") {
            // The pieces of all IDAT chunks form one zlib stream, so they are joined before
            // inflating.
            if (compressed.size() + length > kMaxBytes) return std::nullopt;
            compressed += data;
        } else if (type == "IEND") {
            break;
        }
        at += 12 + std::size_t(length);
    }
    if (!header || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || palette.empty() ||
        palette.size() % 3 != 0 || palette.size() > 16 * 3)
        return std::nullopt;
    // Two pixels a byte, rounded up, then padded to four bytes: 9 pixels need 5 bytes in the PNG
    // and 8 in the DIB.
    const std::uint64_t stride = (std::uint64_t(width) * 4 + 7) / 8;
    const std::uint64_t dibStride = (stride + 3) & ~std::uint64_t(3);
    // The extra byte is each row's filter type. Both factors were bounded above, so the products
    // fit 64 bits.
    if ((stride + 1) * height > kMaxBytes || dibStride * height > kMaxBytes) return std::nullopt;

    std::string filtered(std::size_t((stride + 1) * height), '\0');
    // Goes in as the room, comes back as the bytes written; a stream that ends early is caught by
    // comparing them.
    uLongf got = uLongf(filtered.size());
    if (uncompress(reinterpret_cast<Bytef*>(filtered.data()), &got, reinterpret_cast<const Bytef*>(compressed.data()),
                   uLong(compressed.size())) != Z_OK ||
        got != filtered.size())
        return std::nullopt;

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = LONG(width);
    info.biHeight = LONG(height);  // positive: bottom-up, as every reader of CF_DIB takes it
    info.biPlanes = 1;
    info.biBitCount = 4;
    info.biCompression = BI_RGB;
    info.biSizeImage = DWORD(dibStride * height);
    info.biClrUsed = DWORD(palette.size() / 3);
    std::string dib(reinterpret_cast<const char*>(&info), sizeof info);
    for (std::size_t i = 0; i < palette.size(); i += 3) {
        // The PNG stores red first, RGBQUAD blue first.
        const RGBQUAD q{BYTE(palette[i + 2]), BYTE(palette[i + 1]), BYTE(palette[i]), 0};
        dib.append(reinterpret_cast<const char*>(&q), sizeof q);
    }
    const std::size_t bits = dib.size();
    dib.resize(bits + std::size_t(dibStride * height), '\0');
    const std::size_t n = std::size_t(stride);
    const char* above = nullptr;  // the row above, unfiltered, in the DIB
    for (std::uint32_t y = 0; y < height; ++y) {
        const char* in = filtered.data() + std::size_t(y) * (n + 1);
        // With three rows, row 0 goes to slot 2, the last in memory.
        char* out = dib.data() + bits + std::size_t(height - 1 - y) * std::size_t(dibStride);
        switch (in[0]) {
        case 0: std::copy(in + 1, in + 1 + n, out); break;
        case 2:
            // Adds byte by byte, modulo 256; the first row has zeros above it. `above` must point
            // at finished output, not at filtered input.
            for (std::size_t k = 0; k < n; ++k) out[k] = char(in[1 + k] + (above ? above[k] : 0));
            break;
        default: return std::nullopt;  // the export uses no other filter
        }
        above = out;
    }
    return dib;
}

}  // namespace listavo::win32
