#include "text/text_reader.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "image/program_image.h"
#include "text/mnemonics.h"

namespace listavo {

namespace {

TokenizedText RefusedText(Status status) {
    TokenizedText t;
    t.status = std::move(status);
    return t;
}

constexpr unsigned kHighestLineNumber = 65535;
// A repeat count beyond a screenful is a typing error, not a wish.
constexpr unsigned kMostRepeats = 1000;

struct Refusal {
    std::string what;
    // Not a refusal: a name of another machine's keys, read as that machine reads it.
    std::string foreignName;
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A piece of the text fit to quote in a message.
std::string Printable(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c < 0x20 || c > 0x7E) c = '?';
    }
    return out;
}

std::string HexByte(unsigned b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {'$', kDigits[(b >> 4) & 15], kDigits[b & 15]};
}

// A name that another machine's keyboard gives a byte: the listing may have
// been written for that machine, and its byte may mean something else here.
std::string ForeignName(std::string_view name, const NamedByte& read, TextNames own) {
    std::string s = "{" + std::string(name) + "} is the " + std::string(NameSetLabel(*read.foreign)) + "'s name of " +
                    HexByte(read.byte) + ", read as that";
    const std::string_view ours = MnemonicFor(read.byte, own);
    s += ours.empty() ? "; the " + std::string(NameSetLabel(own)) + " has no key of its own for it"
                      : "; the " + std::string(NameSetLabel(own)) + " calls it {" + std::string(ours) + "}";
    return s;
}

// The byte of one typed character, also the pound sign and pi that people
// paste as UTF-8; `length` is how many chars of `text` it takes.
std::optional<std::uint8_t> ByteForTyped(std::string_view text, LetterCase letters, std::size_t& length) {
    length = 1;
    if (const auto b = ByteForChar(text.front(), letters)) return b;
    length = 2;
    if (text.starts_with("\xC2\xA3")) return 0x5C;  // pound sign
    if (text.starts_with("\xCF\x80")) return 0xFF;  // pi
    return std::nullopt;
}

// One "{...}" with its braces stripped: a name, $xx, or a count and a name;
// or a single character, which listing tools brace so that it stays that
// character ({c}har is no CHAR, a{+}b no plus sign token).
bool DecodeBraces(std::string_view inside, const TokenizeOptions& options, LetterCase letters,
                  std::vector<TextUnit>& units, Refusal& refusal) {
    if (std::size_t length = 0; !inside.empty()) {
        if (const auto b = ByteForTyped(inside, letters, length); b && length == inside.size()) {
            units.push_back({*b, false});
            return true;
        }
    }
    unsigned count = 1;
    std::string_view name = inside;
    if (!name.empty() && name.front() >= '0' && name.front() <= '9') {
        const auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), count);
        const std::size_t digits = static_cast<std::size_t>(p - name.data());
        if (ec != std::errc{} || digits >= name.size() || name[digits] != ' ' || count == 0 || count > kMostRepeats) {
            refusal.what = "bad repeat count in {" + std::string(inside) + "}";
            return false;
        }
        name.remove_prefix(digits + 1);
    }
    std::uint8_t byte = 0;
    if (!name.empty() && name.front() == '$') {
        unsigned value = 0;
        const auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), value, 16);
        if (ec != std::errc{} || p != name.data() + name.size() || name.size() > 3 || value > 0xFF) {
            refusal.what = "bad byte {" + std::string(inside) + "}: give two hex digits, as in {$a0}";
            return false;
        }
        byte = static_cast<std::uint8_t>(value);
    } else if (const auto b = ByteForMnemonic(name, options.names)) {
        byte = b->byte;
        if (b->foreign && refusal.foreignName.empty()) refusal.foreignName = ForeignName(name, *b, options.names);
    } else {
        refusal.what = "unknown mnemonic {" + std::string(inside) + "}";
        return false;
    }
    if (byte == 0) {
        refusal.what = "{" + std::string(inside) + "}: a zero byte would end the line there";
        return false;
    }
    // Repeats could otherwise multiply a small text into gigabytes before the
    // program's size is checked; no line longer than a program file is of use.
    if (units.size() + count > static_cast<std::size_t>(kMaxFileSize)) {
        refusal.what = "the line grows too large for the machine's memory";
        return false;
    }
    units.insert(units.end(), count, TextUnit{byte, false});
    return true;
}

// The units of a line's text. Besides ASCII, the pound sign and pi are taken
// as the UTF-8 characters people paste.
// `column` is where `text` begins in its text line, for messages.
bool DecodeText(std::string_view text, std::size_t column, const TokenizeOptions& options, LetterCase letters,
                std::vector<TextUnit>& units, Refusal& refusal) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            const std::size_t close = text.find('}', i + 1);
            const std::size_t reopen = text.find('{', i + 1);
            if (close == std::string_view::npos || reopen < close) {
                refusal.what = "'{' at column " + std::to_string(column + i + 1) + " is not closed by '}'";
                return false;
            }
            if (!DecodeBraces(text.substr(i + 1, close - i - 1), options, letters, units, refusal)) return false;
            i = close;
            continue;
        }
        std::size_t length = 0;
        if (const auto b = ByteForTyped(text.substr(i), letters, length)) {
            units.push_back({*b, true});
            i += length - 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        std::string shown = byte >= 0x21 && byte < 0x7F ? Quoted(std::string(1, c)) : "byte " + HexByte(byte);
        refusal.what = "character " + shown + " at column " + std::to_string(column + i + 1) +
                       " has no PETSCII meaning; write the byte as {$xx}";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> Crunch(std::span<const TextUnit> units, const KeywordTable& keywords) {
    std::vector<std::uint8_t> out;
    out.reserve(units.size());
    CrunchState state;
    std::size_t i = 0;
    while (i < units.size()) {
        const Crunched c = state.Crunching() ? CrunchAt(units.subspan(i), keywords) : Crunched{units[i].byte, 1, 1};
        const auto first = static_cast<std::uint8_t>(c.size == 2 ? c.code >> 8 : c.code);
        out.push_back(first);
        if (c.size == 2) out.push_back(static_cast<std::uint8_t>(c.code & 0xFF));
        state.Advance(first);
        i += c.length;
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line at `pos` without its end, which may be LF, CR LF or a lone CR;
// `pos` moves past the end.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    return line;
}

// A type-in checksum after a tab ends a line as the text writer puts it:
// "<042>", "<a4>", "<7c19>". The tokenizer takes the line without it.
std::string_view WithoutChecksum(std::string_view line) {
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) return line;
    const std::string_view sum = line.substr(tab + 1);
    if (sum.size() < 4 || sum.size() > 6 || sum.front() != '<' || sum.back() != '>') return line;
    for (const char c : sum.substr(1, sum.size() - 2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return line;
    }
    return line.substr(0, tab);
}

}  // namespace

LetterCase GuessLetterCase(std::string_view text) {
    bool capitals = false, quote = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            quote = false;  // a string ends with its line
        } else if (c == '"') {
            quote = !quote;
        } else if (c == '{' && !quote) {
            const std::size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (!quote && c >= 'a' && c <= 'z') {
            return LetterCase::Lower;
        } else if (!quote && c >= 'A' && c <= 'Z') {
            capitals = true;
        }
    }
    return capitals ? LetterCase::Upper : LetterCase::Lower;
}

std::string AboveTypedLineNumbers() {
    return "line number above " + std::to_string(kHighestTypedLineNumber) + ", which the machine's editor never stores";
}

std::string RepeatedLineNumber() { return "the same line number as the line before, which the machine's editor replaces"; }

TokenizedText TokenizeText(std::string_view text, const TokenizeOptions& options) {
    const std::uint32_t load = options.loadAddress;
    std::vector<std::uint8_t> prg = {static_cast<std::uint8_t>(load & 0xFF), static_cast<std::uint8_t>(load >> 8)};
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        prg[at] = static_cast<std::uint8_t>(v & 0xFF);
        prg[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.find('\0') != std::string_view::npos) {
        return RefusedText(Status::Error("This is not a text listing: it holds zero bytes."));
    }

    const LetterCase looks = GuessLetterCase(text);
    const LetterCase letters = options.letters.value_or(looks);

    const KeywordTable& keywords = Keywords(options.dialect);
    int textLine = 0, lines = 0;
    std::vector<std::string> warnings;
    long previousNumber = -1;
    std::vector<TextUnit> units;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view line = WithoutChecksum(NextLine(text, pos));
        ++textLine;

        const std::string where = "Line " + std::to_string(textLine);
        auto refuse = [&](const std::string& what) {
            return RefusedText(Status::Error(where + ": " + what));
        };
        std::size_t i = 0;
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) continue;

        unsigned long number = 0;
        const std::size_t digitsFrom = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            number = number * 10 + static_cast<unsigned>(line[i] - '0');
            if (number > kHighestLineNumber) return refuse("line number above " + std::to_string(kHighestLineNumber));
            ++i;
        }
        if (i == digitsFrom) return refuse("line number missing at the start of " + Quoted(Printable(line.substr(i, 20))));
        const std::string basic = where + " (BASIC line " + std::to_string(number) + "): ";
        auto refuseLine = [&](const std::string& what) { return RefusedText(Status::Error(basic + what)); };
        if (static_cast<long>(number) < previousNumber) {
            return refuseLine("out of order, after line " + std::to_string(previousNumber));
        }
        std::string untyped;  // what no editor would store
        if (number > kHighestTypedLineNumber) untyped = AboveTypedLineNumbers();
        if (static_cast<long>(number) == previousNumber) untyped = RepeatedLineNumber();
        if (!untyped.empty() && options.strict) return refuseLine(untyped);
        if (!untyped.empty()) warnings.push_back(basic + untyped);
        while (i < line.size() && IsBlank(line[i])) ++i;

        units.clear();
        Refusal refusal;
        if (!DecodeText(line.substr(i), i, options, letters, units, refusal)) return refuseLine(refusal.what);
        if (!refusal.foreignName.empty() && options.strict) return refuseLine(refusal.foreignName);
        if (!refusal.foreignName.empty()) warnings.push_back(basic + refusal.foreignName);
        if (units.empty()) return refuseLine("no text after the line number (typed so, it would delete the line)");
        const std::vector<std::uint8_t> crunched = Crunch(units, keywords);

        const std::size_t start = prg.size();
        // Link, number, text, closing zero, and the end marker after it; the
        // next-line address (where the end marker lies) must be a machine address.
        const std::size_t after = start + 4 + crunched.size() + 1;
        if (after + 2 > static_cast<std::size_t>(kMaxFileSize) || load + (after - 2) > 0xFFFF) {
            return refuseLine("the program grows too large for the machine's memory here");
        }
        prg.resize(start + 4);
        put16(start + 2, static_cast<std::uint32_t>(number));
        prg.insert(prg.end(), crunched.begin(), crunched.end());
        prg.push_back(0);
        put16(start, static_cast<std::uint32_t>(load + (prg.size() - 2)));
        previousNumber = static_cast<long>(number);
        ++lines;
    }
    if (lines == 0) return RefusedText(Status::Error("The text holds no program line."));
    prg.push_back(0);
    prg.push_back(0);
    return {Status::Success(), std::move(prg), lines, letters, letters != looks, std::move(warnings)};
}

}  // namespace listavo
