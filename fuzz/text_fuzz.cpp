// Any bytes, taken both as a program and as a text listing. A program that
// loads must come back byte for byte from its text in either letter case; a
// text the tokenizer accepts must give a program that loads, whose own text
// tokenizes to it again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chain/line_chain.h"
#include "listing/listing.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

using namespace listavo;

namespace {

// The program's bytes up to its end marker (a file may carry more after it).
std::vector<std::uint8_t> ProgramBytes(const ProgramImage& image) {
    const std::int64_t load = image.LoadAddress();
    std::int64_t at = 2;
    while (image.At(at) | image.At(at + 1)) at = (image.At(at) | image.At(at + 1) << 8) - load + 2;
    return {image.bytes.begin(), image.bytes.begin() + at + 2};
}

bool Loads(ProgramImage& image) {
    const ChainCheck chain = ChkPrg(image);
    return chain.status.ok() && ProcessPrg(image, chain.numberWidth, {}).status.ok();
}

void ComesBack(const ProgramImage& image, Dialect dialect, TextNames names) {
    const std::vector<std::uint8_t> bytes = ProgramBytes(image);
    for (const LetterCase letters : {LetterCase::Lower, LetterCase::Upper}) {
        const TokenizedText back =
            TokenizeText(ProgramText(image, letters, dialect, names),
                         {.loadAddress = image.LoadAddress(), .letters = letters, .names = names, .dialect = dialect});
        if (!back.status.ok() || back.bytes != bytes) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ProgramImage image;
    // Each input is tried in one dialect and one set of text names, so that
    // all of them are fuzzed at the cost of one.
    const std::size_t dialects = DialectRows().size();
    const auto dialect = static_cast<Dialect>(size % dialects);
    const auto names = static_cast<TextNames>((size / dialects) % 3u);
    FillFromBuffer(image, std::span<const std::uint8_t>(data, size));
    if (Loads(image)) ComesBack(image, dialect, names);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Nothing: the form is guessed from the text.
    for (const std::optional<LetterCase> letters : {std::optional<LetterCase>{}, std::optional(LetterCase::Lower),
                                                    std::optional(LetterCase::Upper)}) {
        const TokenizedText t = TokenizeText(text, {.letters = letters, .names = names, .dialect = dialect});
        // Strict reading refuses exactly the texts that draw a warning.
        const TokenizedText strict =
            TokenizeText(text, {.letters = letters, .names = names, .dialect = dialect, .strict = true});
        if (t.status.ok() && strict.status.ok() == !t.warnings.empty()) __builtin_trap();
        if (!t.status.ok()) {
            if (!t.bytes.empty()) __builtin_trap();
            continue;
        }
        FillFromBuffer(image, t.bytes);
        if (!Loads(image)) __builtin_trap();
        ComesBack(image, dialect, names);
    }
    return 0;
}
