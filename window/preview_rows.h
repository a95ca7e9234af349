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
#include <algorithm>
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
    // The characters of the line alone, as Line gives them, into `out`: what
    // the rows need, without the runs and their titles.
    void TextOf(const ListingLine& line, std::u16string& out, std::size_t index = SIZE_MAX) const;

private:
    std::string TitleOf(int spanClass, std::string_view spanText) const;
    void AppendChecksum(std::u16string& out, std::size_t index) const;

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
        std::size_t at = 0;
        BuildEach(
            [&](std::u16string_view& paragraph) {
                if (at > text.size()) return false;
                const std::size_t end = std::min(text.find(separator, at), text.size());
                paragraph = text.substr(at, end - at);
                at = end + 1;
                return true;
            },
            firstWidth, restWidth, firstOffset, restOffset, advance);
    }

    // The same from paragraphs handed over one at a time: `next(view)` sets
    // the view to the next paragraph and says whether there was one. A view
    // need live only until the next call.
    template <class Next, class Advance>
    void BuildEach(Next next, std::int64_t firstWidth, std::int64_t restWidth, std::int64_t firstOffset,
                   std::int64_t restOffset, Advance advance) {
        firstRow_.clear();
        int rows = 0;
        std::int64_t widest = 0;
        std::u16string_view paragraph;
        while (next(paragraph)) {
            firstRow_.push_back(rows);
            bool first = true;
            ForEachRow(paragraph, firstWidth, restWidth, advance, [&](int, int, std::int64_t width) {
                widest = std::max(widest, width + (first ? firstOffset : restOffset));
                first = false;
                ++rows;
            });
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

// The preview's lines of one listing under one set of settings, each made
// when it is first asked for. An option change on a long listing would
// otherwise make ten thousand lines, with their runs and titles, for the
// forty in view: a face makes those first, paints, and makes the rest a
// slice at a time while it is idle. Rows need no made lines: they come from
// the listing's characters alone.
class PreviewLines {
public:
    // Takes a listing and settings: every line is to be made again, unless
    // the listing has the same bytes and the settings differ only in how
    // rows are laid out (breaks, size, spacing, indent), which leaves the
    // made lines as they are. `listing` must live until the next Reset or
    // Clear; a face resets whenever the window hands it a listing. False
    // when every line keeps its characters (only looks and titles may
    // change), so that the rows stand as they were counted.
    bool Reset(const Listing& listing, const PreviewSettings& settings);
    void Clear();

    int Count() const { return int(made_.size()); }
    bool Made(int i) const { return made_[std::size_t(i)]; }
    bool Complete() const { return unmade_ == 0; }
    const PreviewSettings& Settings() const { return settings_; }
    // Looks by class; titles need the line's runs.
    const PreviewStyler& Styler() const { return *styler_; }

    // The line, made now if it is not yet.
    const PreviewLine& Line(int i);
    // Makes the unmade lines among first..last (clamped to the listing),
    // calling made(i, line) for each; how many it made.
    template <class Made>
    int MakeRange(int first, int last, Made made) {
        first = std::max(first, 0);
        last = std::min(last, Count() - 1);
        int count = 0;
        for (int i = first; i <= last; ++i) {
            if (made_[std::size_t(i)]) continue;
            made(i, Line(i));
            ++count;
        }
        return count;
    }
    int MakeRange(int first, int last) { return MakeRange(first, last, [](int, const PreviewLine&) {}); }
    // An idle slice: makes up to `count` of the unmade lines from the front;
    // true when none is left.
    template <class Made>
    bool MakeSome(int count, Made made) {
        for (; next_ < Count() && count > 0; ++next_) {
            if (made_[std::size_t(next_)]) continue;
            made(next_, Line(next_));
            --count;
        }
        return Complete();
    }
    bool MakeSome(int count) { return MakeSome(count, [](int, const PreviewLine&) {}); }
    // Every line, made now.
    const std::vector<PreviewLine>& All();

    // The rows of every line, as RowIndex::Build counts them from the
    // lines' characters, without making a line.
    template <class Advance>
    void CountRows(RowIndex& rows, std::int64_t firstWidth, std::int64_t restWidth, std::int64_t firstOffset,
                   std::int64_t restOffset, Advance advance) const {
        std::size_t i = 0;
        std::u16string text;
        rows.BuildEach(
            [&](std::u16string_view& paragraph) {
                if (i >= made_.size()) return false;
                if (made_[i]) {
                    paragraph = lines_[i].text;
                } else {
                    styler_->TextOf((*listing_)[i], text, std::size_t(i));
                    paragraph = text;
                }
                ++i;
                return true;
            },
            firstWidth, restWidth, firstOffset, restOffset, advance);
    }

private:
    const Listing* listing_ = nullptr;
    PreviewSettings settings_;
    std::optional<PreviewStyler> styler_{PreviewSettings{}};
    std::vector<PreviewLine> lines_;
    std::vector<bool> made_;
    int unmade_ = 0;
    int next_ = 0;  // no line before it is unmade
    std::size_t fingerprint_ = 0;  // of the listing's bytes at the last Reset
};

}  // namespace listavo::window
