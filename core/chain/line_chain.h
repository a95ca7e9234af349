#pragma once
// Walks the chain of next-line addresses and decides whether the bytes read
// form a BASIC program. Never reads an image byte at or beyond the byte count
// (apart from the four header bytes every accepted file has).

#include <cstdint>

#include "image/program_image.h"
#include "status.h"

namespace listavo {

struct ChainCheck {
    Status status = Status::Success();
    // Decimal digit count of the last line number (1..5); 0 when the check failed.
    int numberWidth = 0;
    int lineCount = 0;
};

ChainCheck ChkPrg(const ProgramImage& image);

// Count of decimal digits of n (n >= 0).
int DecimalWidth(unsigned n);

}  // namespace listavo
