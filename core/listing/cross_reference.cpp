/*
 * Finds out which listing lines jump to which, from the marked spans in the listing's text. The
 * constructor first records the existing line numbers and then collects the users of each target,
 * so that forward jumps are found too. Afterwards Exists and UsedBy only look up what it stored.
 */
#include "listing/cross_reference.h"

#include "listing/span_classes.h"

namespace listavo {

namespace {

// Calls f(class, text) for every span of `line`.
template <class F>
void ForEachSpan(const ListingLine& line, F f) {
    // A span is a zero byte, a class byte, the text and a closing zero. With the text "10" opening
    // at 0, the text starts at 2 and end is 4. An unclosed span runs to the end of the line.
    const std::size_t n = line.size();
    for (std::size_t pos = 0; pos < n; ++pos) {
        if (line[pos] != '\0' || pos + 1 >= n) continue;
        const int cls = SpanClassNumber(static_cast<std::uint8_t>(line[pos + 1]));
        std::size_t end = pos + 2;
        while (end < n && line[end] != '\0') ++end;
        f(cls, std::string_view(line).substr(pos + 2, end - pos - 2));
        // The loop's ++pos then steps past it; otherwise the closing zero would be read as the
        // opening of another span.
        pos = end;  // the closing marker
    }
}

}  // namespace

std::uint32_t CrossReference::LineNumberOf(const ListingLine& line) {
    std::uint32_t number = CrossReference::kNumbers;
    bool found = false;
    ForEachSpan(line, [&](int cls, std::string_view text) {
        if (!found && cls == static_cast<int>(SpanClass::LineNumber)) {
            number = CrossReference::NumberOf(text);
            found = true;
        }
    });
    return number;
}

std::uint32_t CrossReference::NumberOf(std::string_view digits) {
    std::uint32_t number = 0;
    bool any = false;
    for (const char c : digits) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return kNumbers;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so number is at most 65535 before the next step and cannot
        // overflow, however long the text.
        if (number >= kNumbers) return kNumbers;
        any = true;
    }
    return any ? number : kNumbers;
}

CrossReference::CrossReference(const Listing& listing) {
    for (const ListingLine& line : listing) {
        if (const std::uint32_t n = LineNumberOf(line); n < kNumbers) exists_.set(n);
    }
    std::unordered_map<std::uint32_t, std::uint32_t> lastUser;  // no line is listed twice for one target
    for (const ListingLine& line : listing) {
        const std::uint32_t from = LineNumberOf(line);
        if (from >= kNumbers) continue;
        ForEachSpan(line, [&](int cls, std::string_view text) {
            if (cls != static_cast<int>(SpanClass::Target)) return;
            const std::uint32_t to = NumberOf(text);
            if (!Exists(to)) return;
            auto [last, first] = lastUser.try_emplace(to, from);
            // A line's spans are visited together, so comparing with the last user is enough: in
            // "10 ON X GOTO 20,20" the second 20 finds 10 already noted.
            if (!first && last->second == from) return;
            last->second = from;
            std::string& users = usedBy_[to];
            users += users.empty() ? "used by " : ", ";
            users += std::to_string(from);
        });
    }
}

std::string CrossReference::MissingTitle(std::string_view spanText) {
    std::string title = "line ";
    for (const char c : spanText)
        if (c >= '0' && c <= '9') title += c;
    return title + " does not exist";
}

// The view points into usedBy_ and is valid only while this object lives.
std::string_view CrossReference::UsedBy(std::uint32_t number) const {
    const auto it = usedBy_.find(number);
    return it == usedBy_.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace listavo
