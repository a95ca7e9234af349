/*
 * Turns numbered BASIC source text into the bytes of a .prg and converts single stretches of text
 * between raw bytes and a readable form with {…} escapes. TokenizeProgram takes the source line by
 * line, sends what follows each line number through DecodeText and then CrunchLine, and links the
 * results into one program image. EncodeText goes the opposite way to DecodeText, and both use the
 * same name table. Input that cannot be converted ends the run with a SourceError carrying the
 * source line; no state is kept between calls.
 */
#include "tokenizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "listing/keywords.h"

namespace listavo::tokenize {
namespace {

// Each byte value occurs once, so a name that EncodeText writes is read back by DecodeText as the
// same byte.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 29> kNames = {{
    {"WHT", 0x05},       {"DOWN", 0x11},   {"RVS ON", 0x12},  {"HOME", 0x13},     {"DEL", 0x14},
    {"RED", 0x1C},       {"RIGHT", 0x1D},  {"GRN", 0x1E},     {"BLU", 0x1F},      {"ORNG", 0x81},
    {"FLASH ON", 0x82},  {"FLASH OFF", 0x84}, {"BLK", 0x90},  {"UP", 0x91},       {"RVS OFF", 0x92},
    {"CLR", 0x93},       {"INST", 0x94},   {"BRN", 0x95},     {"YLGRN", 0x96},    {"PINK", 0x97},
    {"BLGRN", 0x98},     {"LTBLU", 0x99},  {"DKBLU", 0x9A},   {"LTGRN", 0x9B},    {"PUR", 0x9C},
    {"LEFT", 0x9D},      {"YEL", 0x9E},    {"CYN", 0x9F},     {"PI", 0xFF},
}};

constexpr std::uint8_t kQuote = 0x22, kColon = 0x3A;

// The brace '{' (0x7B) lies outside this range, so EncodeText writes it as {$7b} and a bare '{' in
// text can only open an escape.
bool Printable(std::uint8_t b) { return b >= 0x20 && b <= 0x5F; }

std::string Hex(std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[b >> 4], kDigits[b & 15]};
}

}  // namespace

std::span<const std::pair<std::string_view, std::uint8_t>> ByteNames() { return kNames; }

// Names must match the table exactly, upper case included; the two digits of a {$..} escape may be
// in either case.
std::vector<std::uint8_t> DecodeText(std::string_view text, int sourceLine) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c != '{') {
            if (!Printable(c)) {
                throw SourceError(sourceLine, "byte $" + Hex(c) + " at column " + std::to_string(i + 1) +
                                                  " must be written as an escape, {$" + Hex(c) + "}");
            }
            out.push_back(c);
            continue;
        }
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) throw SourceError(sourceLine, "unclosed '{'");
        const std::string_view name = text.substr(i + 1, close - i - 1);
        if (name.size() == 3 && name[0] == '$') {
            unsigned value = 0;
            const auto [p, ec] = std::from_chars(name.data() + 1, name.data() + 3, value, 16);
            // Parsing stops at the first character that is no hex digit, so the end pointer must
            // be checked too: {$4G} yields 4 without an error code.
            if (ec != std::errc{} || p != name.data() + 3) throw SourceError(sourceLine, "bad escape {" + std::string(name) + "}");
            out.push_back(static_cast<std::uint8_t>(value));
        } else {
            bool found = false;
            for (const auto& [n, b] : kNames) {
                if (n == name) {
                    out.push_back(b);
                    found = true;
                    break;
                }
            }
            if (!found) throw SourceError(sourceLine, "unknown escape {" + std::string(name) + "}");
        }
        // The loop's own increment then steps past the '}'.
        i = close;
    }
    return out;
}

std::string EncodeText(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (const std::uint8_t b : bytes) {
        if (Printable(b)) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        bool named = false;
        for (const auto& [n, v] : kNames) {
            if (v == b) {
                out.append("{").append(n).append("}");
                named = true;
                break;
            }
        }
        if (!named) out.append("{$").append(Hex(b)).append("}");
    }
    return out;
}

// Replaces keywords by their one-byte tokens in a single pass, leaving strings, remarks and DATA
// items as they are.
std::vector<std::uint8_t> CrunchLine(std::span<const std::uint8_t> text) {
    std::vector<std::uint8_t> out;
    bool inString = false, inRemark = false, inData = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b = text[i];
        if (inRemark) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Flipped before the test below, so an opening quote is already copied as part of the
        // string. Quotes in a remark never get here.
        if (b == kQuote) inString = !inString;
        // Shifted and control characters, digits, ':' and ';' never begin a keyword.
        if (inString || b >= 0x80 || b < 0x20 || (b >= '0' && b <= ';')) {
            // The colon falls in the copied range '0' to ';', so this is the only place where it
            // can end a DATA statement. In DATA ?:? the first ? stays and the second becomes 0x99.
            if (b == kColon && !inString) inData = false;
            out.push_back(b);
            ++i;
            continue;
        }
        if (inData) {
            out.push_back(b);
            ++i;
            continue;
        }
        if (b == '?') {
            out.push_back(0x99);  // PRINT
            ++i;
            continue;
        }
        bool matched = false;
        // Tokens are tried in rising order and the first match wins, so where one keyword begins
        // another, the lower token decides.
        for (int t = kFirstToken; t <= kLastToken; ++t) {
            const std::string_view keyword = TrimmedKeyword(static_cast<std::uint8_t>(t));
            if (keyword.size() > text.size() - i) continue;
            if (!std::equal(keyword.begin(), keyword.end(), text.begin() + static_cast<std::ptrdiff_t>(i))) continue;
            out.push_back(static_cast<std::uint8_t>(t));
            i += keyword.size();
            // A remark runs to the end of the line, colons and quotes included, as nothing resets
            // this flag.
            inRemark = t == token::Rem;
            inData = t == 0x83;  // DATA
            matched = true;
            break;
        }
        if (!matched) {
            out.push_back(b);
            ++i;
        }
    }
    return out;
}

std::vector<std::uint8_t> TokenizeProgram(std::string_view source, std::uint16_t loadAddress) {
    std::vector<std::uint8_t> prg = {static_cast<std::uint8_t>(loadAddress & 0xFF),
                                     static_cast<std::uint8_t>(loadAddress >> 8)};
    // Takes an index rather than a pointer because the vector may move as it grows. Stores the low
    // byte first.
    auto put16 = [&](std::size_t at, unsigned v) {
        prg[at] = static_cast<std::uint8_t>(v & 0xFF);
        prg[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    long lastNumber = -1;
    int sourceLine = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        // A last line without a line end is still taken, and pos then lies past the end, which
        // stops the loop.
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so errors name the line as it stands
        // in the source.
        ++sourceLine;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;

        std::size_t i = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        // At most five digits also keeps std::stol below from overflowing.
        if (i == 0 || i > 5) throw SourceError(sourceLine, "a program line starts with its line number");
        const long number = std::stol(std::string(line.substr(0, i)));
        if (number > 63999) throw SourceError(sourceLine, "line number above 63999");
        if (number <= lastNumber) throw SourceError(sourceLine, "line numbers must rise");
        lastNumber = number;
        while (i < line.size() && line[i] == ' ') ++i;  // as the editor skips them
        const std::vector<std::uint8_t> text = CrunchLine(DecodeText(line.substr(i), sourceLine));
        if (text.empty()) throw SourceError(sourceLine, "a line without text would delete the line");

        const std::size_t start = prg.size();
        // Room for the link to the next line and the line number. The link is filled in last,
        // since it depends on the length of the text.
        prg.resize(start + 4);
        put16(start + 2, static_cast<unsigned>(number));
        prg.insert(prg.end(), text.begin(), text.end());
        prg.push_back(0);
        const std::size_t next = loadAddress + (prg.size() - 2);
        if (next > 0xFFFF) throw SourceError(sourceLine, "program too large for the address space");
        put16(start, static_cast<unsigned>(next));
    }
    // A zero link where the next line would start marks the end of the program; an empty source
    // gives just the load address and these two bytes.
    prg.push_back(0);
    prg.push_back(0);
    return prg;
}

}  // namespace listavo::tokenize
