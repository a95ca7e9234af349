#include "chain/line_chain.h"

namespace listavo {

int DecimalWidth(unsigned n) {
    int w = 1;
    while (n >= 10) {
        n /= 10;
        ++w;
    }
    return w;
}

ChainCheck ChkPrg(const ProgramImage& image) {
    const auto& img = image.bytes;
    auto word = [&](std::int64_t i) { return static_cast<std::int64_t>(image.At(i) | (image.At(i + 1) << 8)); };

    if (img[2] == 0 && img[3] == 0) return {Status::Error(Code::EmptyProgram), 0, 0};

    const std::int64_t load = word(0);
    std::int64_t lineAddress = load;
    std::int64_t nextAddress = word(2);
    std::int64_t previousNumber = -1;
    std::int64_t number = 0;
    int lines = 0;
    const auto invalid = [] { return ChainCheck{Status::Error(Code::NotBasic), 0, 0}; };

    while (nextAddress != 0) {
        // A line holds at least its link, its number, one text byte and its closing zero.
        if (nextAddress < lineAddress + 6) return invalid();
        const std::int64_t d = nextAddress - load;
        // The next line's own link must lie inside the bytes read.
        if (d + 4 > image.byteCount) return invalid();
        if (img[static_cast<std::size_t>(d + 1)] != 0) return invalid();

        number = word(lineAddress - load + 4);
        if (number < previousNumber) return {Status::Error(Code::LineNumbersFall), 0, 0};
        previousNumber = number;
        ++lines;

        lineAddress = nextAddress;
        nextAddress = word(lineAddress - load + 2);
    }
    return {Status::Success(), DecimalWidth(static_cast<unsigned>(number)), lines};
}

}  // namespace listavo
