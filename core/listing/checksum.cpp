#include "listing/checksum.h"

#include <array>

namespace listavo {

namespace {

constexpr std::array<ChecksumInfo, 5> kChecksums = {{
    {Checksum::Off, "off", "Off"},
    {Checksum::Er64V1, "64er-v1", "64'er Checksummer v1/v2"},
    {Checksum::Er64V3, "64er-v3", "64'er Checksummer v3"},
    {Checksum::Dossier, "dossier", "Commodore Dossier Checksummer"},
    {Checksum::F64, "f64", "F64Summer"},
}};

constexpr std::uint8_t kSpace = 0x20, kQuote = 0x22;

// The checksummers read the line from the screen: blanks outside strings are
// not there for them, and blanks that end the line count as one at most.
struct Counted {
    std::span<const std::uint8_t> text;
    std::size_t end;     // after the last byte that is no blank
    bool trailingBlank;  // blanks followed it
};

Counted Trimmed(std::span<const std::uint8_t> text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == kSpace) --end;
    return {text, end, end < text.size()};
}

// Calls `take(byte)` for each byte a checksummer counts; `blanksInStrings`
// says whether a blank inside quotes counts.
template <typename Take>
void ForEachCounted(std::span<const std::uint8_t> text, bool blanksInStrings, Take take) {
    const Counted c = Trimmed(text);
    bool quote = false;
    for (std::size_t i = 0; i < c.end; ++i) {
        const std::uint8_t b = c.text[i];
        if (b == kQuote) quote = !quote;
        if (b == kSpace && !(quote && blanksInStrings)) continue;
        take(b);
    }
    if (c.trailingBlank && quote && blanksInStrings) take(kSpace);
}

constexpr std::uint8_t RotateLeft(std::uint8_t b, unsigned n) {
    n &= 7;
    return n == 0 ? b : static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

constexpr std::uint8_t Reversed(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | (((b >> i) & 1) << (7 - i)));
    return r;
}

// The F64 register's step for its low byte: that byte times $168 without carries.
constexpr auto kF64Steps = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned x = 0; x < 256; ++x) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if ((x >> bit) & 1) r ^= 0x168u << bit;
        t[x] = static_cast<std::uint16_t>(r);
    }
    return t;
}();

// The code the screen editor reads back for a byte: the second copies of
// the graphics ($60-$7F, $E0-$FE) and the shifted blank read as their first.
constexpr std::uint8_t AsReadFromScreen(std::uint8_t b) {
    if (b == 0x7E || b == 0xDE) return 0xFF;
    if (b >= 0x60 && b <= 0x7F) return static_cast<std::uint8_t>(b + 0x60);
    if (b == 0xA0 || b == 0xE0) return kSpace;
    if (b >= 0xE1 && b <= 0xFE) return static_cast<std::uint8_t>(b - 0x40);
    return b;
}

std::string Decimal3(unsigned v) {
    return {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

std::string Hex(unsigned v, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

}  // namespace

std::span<const ChecksumInfo> Checksums() { return kChecksums; }

const ChecksumInfo& InfoOf(Checksum c) { return kChecksums[static_cast<std::size_t>(c)]; }

std::optional<Checksum> ChecksumForKey(std::string_view key) {
    for (const ChecksumInfo& c : kChecksums) {
        if (c.key == key) return c.kind;
    }
    return std::nullopt;
}

std::string LineChecksum(Checksum kind, unsigned number, std::span<const std::uint8_t> text) {
    const auto lo = static_cast<std::uint8_t>(number & 0xFF), hi = static_cast<std::uint8_t>(number >> 8 & 0xFF);
    switch (kind) {
        case Checksum::Off: return {};
        case Checksum::Er64V1: {
            // The sum of the line number's bytes and the text's, blanks left out.
            unsigned sum = (lo != kSpace ? lo : 0) + (hi != kSpace ? hi : 0);
            ForEachCounted(text, false, [&](std::uint8_t b) { sum += b; });
            return Decimal3(sum & 0xFF);
        }
        case Checksum::Er64V3: {
            // As v1, each byte turned left by its place, so that swapped bytes show.
            unsigned sum = 0, place = 0;
            auto take = [&](std::uint8_t b) { sum += RotateLeft(b, place++); };
            if (lo != kSpace) take(lo);
            if (hi != kSpace) take(hi);
            ForEachCounted(text, false, take);
            return Decimal3(sum & 0xFF);
        }
        case Checksum::Dossier: {
            unsigned x = lo ^ hi;
            ForEachCounted(text, true, [&](std::uint8_t b) { x ^= b; });
            return Hex(x, 2);
        }
        case Checksum::F64: {
            std::uint16_t r = static_cast<std::uint16_t>(~number);
            ForEachCounted(text, true, [&](std::uint8_t b) {
                r = static_cast<std::uint16_t>((r >> 8) ^ kF64Steps[(r ^ Reversed(AsReadFromScreen(b))) & 0xFF]);
            });
            return Hex(r, 4);
        }
    }
    return {};
}

std::vector<std::string> ProgramChecksums(const ProgramImage& image, Checksum kind) {
    std::vector<std::string> out;
    if (kind == Checksum::Off) return out;
    const std::int64_t load = image.LoadAddress();
    auto word = [&](std::int64_t i) { return static_cast<std::int64_t>(image.At(i) | (image.At(i + 1) << 8)); };
    std::vector<std::uint8_t> text;
    for (std::int64_t at = 2; word(at) != 0;) {
        text.clear();
        for (std::int64_t i = at + 4; i < kImageSize && image.At(i) != 0; ++i) text.push_back(image.At(i));
        out.push_back(LineChecksum(kind, static_cast<unsigned>(word(at + 2)), text));
        const std::int64_t following = word(at) - load + 2;
        if (following <= at || following >= kImageSize) break;  // the chain check rules this out
        at = following;
    }
    return out;
}

}  // namespace listavo
