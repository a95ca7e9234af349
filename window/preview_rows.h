#pragma once
// The preview's text without a toolkit: the characters of each listing line
// in our font with the look of each span, and the rows they break into. Both
// faces draw from this, so the preview's word-break rule lives here once.
//
// Every row has the same pitch and every character its font advance, so a
// paragraph's place follows from the lengths of those above it: the geometry
// of the whole text costs one pass over its characters, and a face shapes
// only the paragraphs in view.

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "face.h"
#include "listing/cross_reference.h"
#include "listing/listing.h"
#include "listing/span_classes.h"

namespace listavo::window {

// How a span class looks in the preview under the current options.
struct SpanLook {
    bool coloured = false;
    std::uint32_t rgb = 0;  // 0xRRGGBB, when coloured
    bool underline = false;
    bool strikeOut = false;  // a line through the middle of the cells
    bool operator==(const SpanLook&) const = default;
};

// A piece of a line in one look; the runs of a line cover it end to end.
struct StyledRun {
    int start = 0;
    int length = 0;
    int spanClass = 0;  // 0 = plain, also for a span left open at the end of its line
    // Shown on hover with the cross-reference, as the page's title: the lines
    // that jump to this line number, or that this target names no line (a
    // target with a title is such a one).
    std::string title;
    // A target that names no line, with the cross-reference on: no link, but
    // struck through in the page's colour for it.
    bool missingTarget = false;
};

// One listing line as shown: one UTF-16 unit per byte (our font's code
// points all lie in the Basic Multilingual Plane) and its runs.
struct PreviewLine {
    std::u16string text;
    std::vector<StyledRun> runs;
};

class PreviewStyler {
public:
    // `listing`: the whole listing the lines come from, which the
    // cross-reference reads when the settings ask for it.
    explicit PreviewStyler(const PreviewSettings& settings, const Listing* listing = nullptr);
    // The look of span class 1..5; plain for 0 and unknown classes.
    const SpanLook& LookOf(int spanClass) const;
    // The look of a run: its class's, or the page's for a target that names no line.
    const SpanLook& LookOf(const StyledRun& run) const;
    // `index`: the line's place in the listing, which finds its checksum.
    PreviewLine Line(const ListingLine& line, std::size_t index = SIZE_MAX) const;

private:
    std::string TitleOf(int spanClass, std::string_view spanText) const;

    char16_t chars_[256]{};
    SpanLook looks_[6]{};  // index = class number, 0 = plain
    SpanLook missingLook_{true, kMissingTargetRgb, false, true};
    std::optional<CrossReference> xref_;
    std::vector<std::string> checksums_;
    std::string checksumTitle_;
};

// Whether the character is a blank, as rows break: blanks hang past the edge.
bool IsBlank(char16_t c);

// Calls `row(start, length, width)` for each row of `text`: a row ends before
// the first character that would overrun its room; blanks at the end of a row
// hang past the edge and go with it; every row takes at least one character.
// Widths are in any fixed unit (the faces use 1/64 pixel); room 0 is a row
// without end. An empty text is one empty row.
template <class Advance, class Row>
void ForEachRow(std::u16string_view text, std::int64_t firstWidth, std::int64_t restWidth, Advance advance, Row row) {
    const int n = int(text.size());
    int start = 0;
    std::int64_t width = firstWidth;
    do {
        std::int64_t used = 0, blanks = 0;
        bool taken = false;  // a character other than a blank is on the row
        int i = start;
        for (; i < n; ++i) {
            const char16_t c = text[std::size_t(i)];
            const std::int64_t a = advance(c);
            if (IsBlank(c)) {
                blanks += a;
                continue;
            }
            // Blanks wider than the whole row end it even before anything else is on it.
            if (width > 0 && (taken ? used + blanks + a > width : blanks > width)) break;
            used += blanks + a;
            blanks = 0;
            taken = true;
        }
        row(start, i - start, used + blanks);
        start = i;
        width = restWidth;
    } while (start < n);
}

// Where the rows of a whole text sit: which paragraph each row belongs to.
class RowIndex {
public:
    // Rows of the paragraphs in `text`, which `separator` splits (one more
    // paragraph than separators). Offsets are where a paragraph's first and
    // later rows start, in the advances' unit.
    template <class Advance>
    void Build(std::u16string_view text, char16_t separator, std::int64_t firstWidth, std::int64_t restWidth,
               std::int64_t firstOffset, std::int64_t restOffset, Advance advance) {
        firstRow_.clear();
        int rows = 0;
        std::int64_t widest = 0;
        std::size_t at = 0;
        for (;;) {
            const std::size_t end = std::min(text.find(separator, at), text.size());
            firstRow_.push_back(rows);
            bool first = true;
            ForEachRow(text.substr(at, end - at), firstWidth, restWidth, advance, [&](int, int, std::int64_t width) {
                widest = std::max(widest, width + (first ? firstOffset : restOffset));
                first = false;
                ++rows;
            });
            if (end >= text.size()) break;
            at = end + 1;
        }
        firstRow_.push_back(rows);
        widest_ = widest;
    }

    int RowCount() const { return firstRow_.empty() ? 0 : firstRow_.back(); }
    int ParagraphCount() const { return firstRow_.empty() ? 0 : int(firstRow_.size()) - 1; }
    // The number of the paragraph's first row; the row count past the last.
    int FirstRowOf(int paragraph) const { return firstRow_[std::size_t(paragraph)]; }
    // The paragraph that holds row `row` (0 <= row < RowCount()).
    int ParagraphOfRow(int row) const;
    // The row at `y` from the top of the rows, clamped to the text; 0 when there is none.
    int RowAtHeight(double y, double pitch) const;
    // The widest row with its offset, in the advances' unit.
    std::int64_t Widest() const { return widest_; }

private:
    std::vector<int> firstRow_;  // per paragraph, the number of its first row; then the total
    std::int64_t widest_ = 0;
};

}  // namespace listavo::window
