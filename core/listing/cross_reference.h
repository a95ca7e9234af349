#pragma once
// Which lines jump to which: for each line number the lines that name it as
// a target, and the targets that name no line of the program.

#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>

#include "listing/listing.h"

namespace listavo {

class CrossReference {
public:
    // One pass over the line-number and target spans of `listing`.
    explicit CrossReference(const Listing& listing);

    bool Exists(std::uint32_t number) const { return number < kNumbers && exists_.test(number); }

    // "used by 100, 230, 4010" for a line other lines name, else empty. Each
    // naming line is listed once, in the listing's order.
    std::string_view UsedBy(std::uint32_t number) const;

    // The number a span's characters spell (blanks skipped), or kNumbers when
    // they spell none a line can have.
    static std::uint32_t NumberOf(std::string_view digits);
    // "line 99 does not exist": the title of a jump to a line that is not
    // there, from the target span's characters (blanks skipped).
    static std::string MissingTitle(std::string_view spanText);
    // The number of a listing line's line-number span, or kNumbers.
    static std::uint32_t LineNumberOf(const ListingLine& line);

    static constexpr std::uint32_t kNumbers = 65536;

private:
    std::bitset<kNumbers> exists_;
    std::unordered_map<std::uint32_t, std::string> usedBy_;
};

}  // namespace listavo
