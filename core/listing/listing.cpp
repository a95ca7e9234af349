#include "listing/listing.h"

#include <cstring>

#include "listing/keywords.h"
#include "listing/span_classes.h"

namespace listavo {

namespace {

constexpr std::uint8_t kBlank = 0x20, kQuote = 0x22, kComma = 0x2C, kColon = 0x3A;

constexpr bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Appends to a buffer that the caller has sized for the worst case of one
// line, so that the hot loop carries no capacity checks.
struct Out {
    char* p;

    void Put(char c) { *p++ = c; }
    void Put(std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    }
    void Open(SpanClass c) {
        *p++ = '\0';
        *p++ = FindSpanStyle(static_cast<int>(c))->digit;
    }
    void Close() { *p++ = '\0'; }
    // Inside a remark nothing is marked: there the text stands bare.
    void Span(SpanClass c, std::string_view text, bool bare) {
        if (bare) {
            Put(text);
            return;
        }
        Open(c);
        Put(text);
        Close();
    }
};

void PutLineNumber(Out& out, unsigned number, int fieldWidth) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    out.Open(SpanClass::LineNumber);
    for (int pad = fieldWidth - n; pad > 0; --pad) out.Put(' ');
    while (n > 0) out.Put(digits[--n]);
    out.Close();
    out.Put(' ');
}

// Output bytes one stored byte can yield at most: two blanks, a keyword span
// of up to 9 letters, and the opening of a remark span.
constexpr std::size_t kMaxOutputPerByte = 16;

// Per-line state of the expansion; everything starts cleared at each line.
struct LineState {
    bool quote = false;
    bool remark = false;
    bool remarkPending = false;
    bool blankPending = false;
    bool targetExpected = false;
    bool targetAfterComma = false;
    bool onStatement = false;
    bool getStatement = false;
    TokenCode previousToken = 0;
};

}  // namespace

ListingBuild ProcessPrg(ProgramImage& image, int numberWidth, ListingFormat fmt) {
    ListingBuild result;
    Listing& listing = result.listing;
    // The read cursor, kept in a local: the output is written through a char
    // pointer, which may alias anything, so a member would be reloaded at
    // every byte. The image's cursor gets it back on the way out.
    std::int32_t at = 0;
    const auto invalid = [&result, &image, &at] {
        image.cursor = at;
        result.status = Status::Error(Code::NotBasic);
        return std::move(result);
    };

    // Only the bytes read carry meaning; a checked image never needs more.
    const std::int32_t limit = image.byteCount;
    const std::uint8_t* const data = image.bytes.data();
    const bool format = fmt.format;
    const KeywordTable& keywords = Keywords(fmt.dialect);
    const int fieldWidth = fmt.indented ? numberWidth : 0;

    // A little-endian word; the caller has checked that both bytes were read.
    const auto readWord = [data, &at] {
        const std::uint32_t w = data[at] | static_cast<std::uint32_t>(data[at + 1]) << 8;
        at += 2;
        return w;
    };

    std::string scratch;
    std::uint8_t previousByte = 0;
    if (at + 2 > limit) return invalid();
    std::uint32_t lineAddress = readWord();

    for (;;) {
        if (at + 2 > limit) return invalid();
        const std::uint32_t nextAddress = readWord();
        if (nextAddress == 0) break;
        if (at + 2 > limit) return invalid();
        const unsigned number = readWord();

        // The line's text runs up to its first zero byte, which must lie inside the bytes read.
        const std::size_t textStart = static_cast<std::size_t>(at);
        const void* zero = textStart < static_cast<std::size_t>(limit)
                               ? std::memchr(data + textStart, 0, static_cast<std::size_t>(limit) - textStart)
                               : nullptr;
        if (zero == nullptr) return invalid();
        const std::size_t textLength = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data) - textStart;
        const std::size_t bound = 32 + kMaxOutputPerByte * (textLength + 1) + static_cast<std::size_t>(fieldWidth);
        if (scratch.size() < bound) scratch.resize(bound);
        Out out{scratch.data()};
        PutLineNumber(out, number, fieldWidth);
        std::int64_t length = 4;
        LineState s;

        for (;;) {
            const std::uint8_t b = data[at];
            std::uint8_t last = b;  // the stored byte handled last
            if (b == 0) {
                // end of line: nothing written
            } else if (s.quote) {
                // The rest of the string in one piece, its closing quote
                // included; the line's zero stops a string left open.
                std::int32_t end = at;
                while (data[end] != kQuote && data[end] != 0) ++end;
                if (data[end] == kQuote) ++end;
                const std::string_view run(reinterpret_cast<const char*>(data) + at, static_cast<std::size_t>(end - at));
                out.Put(run);
                last = static_cast<std::uint8_t>(run.back());
                if (last == kQuote) {
                    if (!s.remark) out.Close();
                    s.quote = false;
                }
                // Consumed whole; the common step below moves past its last byte.
                length += static_cast<std::int64_t>(run.size()) - 1;
                at = end - 1;
            } else {
                // Inside the line: its closing zero lies behind this byte. A byte of no
                // keyword has code 0, so the tests below only meet the dialect's own tokens.
                const TokenAt tok = keywords.At(data + at);
                if (s.blankPending && b != kBlank && b != kColon && !(s.getStatement && tok.code == token::Key)) {
                    out.Put(' ');
                } else if (s.onStatement && format && previousByte != kBlank &&
                           (tok.code == token::Goto || tok.code == token::Gosub)) {
                    out.Put(' ');
                }
                s.blankPending = false;

                if (tok.size != 0) {
                    const TokenCode t = tok.code;
                    s.targetExpected = tok.keyword->jumps || (t == token::To && s.previousToken == token::Go);
                    if (t == token::Rem) s.remarkPending = true;
                    if (t == token::On) s.onStatement = true;
                    if (t == token::Collision) s.targetAfterComma = true;
                    if (t == token::Get) s.getStatement = true;
                    s.previousToken = t;

                    const std::string_view text = tok.keyword->text;
                    const std::string_view word = tok.keyword->word;
                    if (format && !s.remark) {
                        if (text.front() == ' ' && previousByte != kBlank) out.Put(' ');
                        if (text.back() == ' ') s.blankPending = true;
                    }
                    out.Span(SpanClass::Keyword, word, s.remark);
                    if (s.remarkPending && !s.remark) {
                        out.Open(SpanClass::Remark);
                        s.remark = true;
                        s.remarkPending = false;
                    }
                    if (tok.size == 2) {
                        ++length;
                        ++at;
                        last = data[at];
                    }
                } else if (IsDigit(b) && s.targetExpected) {
                    std::int32_t end = at + 1;
                    while (end < limit && IsDigit(data[end])) ++end;
                    const std::string_view run(reinterpret_cast<const char*>(data) + at,
                                               static_cast<std::size_t>(end - at));
                    out.Span(SpanClass::Target, run, s.remark);
                    // The run is consumed whole; the common step below moves past its last digit.
                    length += static_cast<std::int64_t>(run.size()) - 1;
                    at = end - 1;
                    last = static_cast<std::uint8_t>(run.back());
                } else {
                    if (b == kComma) {
                        if (format && !s.remark) s.blankPending = true;
                        if (s.targetAfterComma) {
                            s.targetExpected = true;
                            s.targetAfterComma = false;
                        }
                    } else if (b != kBlank) {
                        s.getStatement = false;
                        s.targetExpected = false;
                        if (b == kColon) {
                            s.onStatement = false;
                            s.targetAfterComma = false;
                        }
                        s.previousToken = 0;
                    }
                    if (b == kQuote) {
                        if (!s.remark) out.Open(SpanClass::String);
                        s.quote = true;
                    }
                    out.Put(static_cast<char>(b));
                }
            }
            previousByte = last;
            ++length;
            ++at;
            if (b == 0) break;
        }

        // The next line must begin right behind this line's zero byte.
        if (length != static_cast<std::int64_t>(nextAddress) - static_cast<std::int64_t>(lineAddress)) return invalid();
        if (s.remark || s.quote) out.Close();
        listing.emplace_back(scratch.data(), static_cast<std::size_t>(out.p - scratch.data()));
        lineAddress = nextAddress;
    }
    image.cursor = at;
    return result;
}

std::string StripMarkers(const ListingLine& line) {
    std::string out;
    out.reserve(line.size());
    bool open = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\0') {
            out += line[i];
        } else if (open) {
            open = false;
        } else {
            ++i;  // the class digit
            open = true;
        }
    }
    return out;
}

}  // namespace listavo
