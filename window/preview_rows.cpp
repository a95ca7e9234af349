/*
 * Turns listing lines, in which zero bytes open and close spans, into UTF-16 text with styled
 * runs, and keeps the results until the bytes or the settings behind them change. PreviewStyler
 * settles its characters and looks when built; its two walks over a line must agree on every
 * character, because rows may be counted from either. PreviewLines makes a line through its styler
 * on first request, so Reset has to hand it a listing first. RowIndex answers by search and
 * arithmetic from row numbers counted beforehand.
 */
#include "preview_rows.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "charmap/petscii.h"
#include "listing/span_classes.h"

namespace listavo::window {

PreviewStyler::PreviewStyler(const PreviewSettings& settings, const Listing* listing)
    : checksums_(settings.checksums), checksumTitle_(settings.checksumTitle) {
    if (settings.xref && listing != nullptr) xref_.emplace(*listing);
    for (int b = 0; b < 256; ++b)
        chars_[b] = static_cast<char16_t>(PETSCIItoCodePoint(static_cast<std::uint8_t>(b), settings.lowerCase, settings.glyphs));
    // Slot 0 keeps its default look, which is what plain text and unknown classes get.
    for (int n = 1; n <= 5; ++n) {
        const SpanStyle* span = FindSpanStyle(n);
        const bool target = span->cls == SpanClass::Target;
        SpanLook& look = looks_[n];
        // With links on, a target is coloured even when syntax highlighting is off.
        look.coloured = settings.syntaxHighlighting || (settings.links && target);
        look.rgb = span->rgb;
        look.underline = settings.links && target;
    }
}

const SpanLook& PreviewStyler::LookOf(int spanClass) const {
    return looks_[(spanClass >= 1 && spanClass <= 5) ? spanClass : 0];
}

const SpanLook& PreviewStyler::LookOf(const StyledRun& run) const {
    return run.missingTarget ? missingLook_ : LookOf(run.spanClass);
}

// An empty title for class 2 means there is nothing to report; Line takes any other as the sign of
// a missing target.
std::string PreviewStyler::TitleOf(int spanClass, std::string_view spanText) const {
    if (!xref_) return {};
    const std::uint32_t number = CrossReference::NumberOf(spanText);
    if (spanClass == 1) return std::string(xref_->UsedBy(number));
    if (spanClass == 2 && !xref_->Exists(number)) return CrossReference::MissingTitle(spanText);
    return {};
}

PreviewLine PreviewStyler::Line(const ListingLine& line, std::size_t index) const {
    PreviewLine out;
    out.text.reserve(line.size());
    int openClass = 0;
    int runStart = 0;
    std::size_t spanStart = 0;  // the span's first byte in `line`
    // Run positions count characters, spanStart and spanEnd count bytes of `line`. For a zero, a
    // class byte, two characters and a zero, the run is 0 with length 2, while the span's text is
    // bytes 2 to 4. Empty stretches give no run.
    const auto close = [&](int spanClass, std::size_t spanEnd) {
        const int end = int(out.text.size());
        if (end > runStart) {
            out.runs.push_back({runStart, end - runStart, spanClass, {}});
            if (spanClass == 1 || spanClass == 2) {
                StyledRun& run = out.runs.back();
                run.title = TitleOf(spanClass, std::string_view(line).substr(spanStart, spanEnd - spanStart));
                run.missingTarget = spanClass == 2 && !run.title.empty();
            }
        }
        runStart = end;
    };
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(line[i]);
        if (b != 0) {
            out.text += chars_[b];
            continue;
        }
        // Ends the plain stretch before a span as well as the span itself, since openClass is 0
        // for plain text.
        close(openClass, i);
        if (openClass > 0) {
            openClass = 0;
        } else if (++i < n) {
            // The class byte is consumed here and never shown. If it yields 0, nothing is open and
            // the next zero opens a span again.
            openClass = SpanClassNumber(static_cast<std::uint8_t>(line[i]));
            spanStart = i + 1;
        }
    }
    // An unclosed span's text shows, but plain.
    close(0, n);
    // The default index, SIZE_MAX, fails this test, so such a line gets no checksum.
    if (index < checksums_.size()) {
        const int start = int(out.text.size());
        AppendChecksum(out.text, index);
        out.runs.push_back({start, int(out.text.size()) - start, 0, checksumTitle_});
    }
    return out;
}

void PreviewStyler::AppendChecksum(std::u16string& out, std::size_t index) const {
    // Apart from the line, as a magazine printed it: "  <042>".
    const std::string shown = "  <" + checksums_[index] + ">";
    for (const char c : shown) {
        // Hex letters as the font's letters, which ASCII's capitals are in PETSCII.
        const char petscii = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        // Going through chars_ makes the checksum follow the case and glyph settings of the
        // listing.
        out += chars_[static_cast<std::uint8_t>(petscii)];
    }
}

// Clears `out` first, so that CountRows can reuse one buffer for line after line.
void PreviewStyler::TextOf(const ListingLine& line, std::u16string& out, std::size_t index) const {
    out.clear();
    // Line's walk, without the runs: a zero opens a span (its class byte
    // follows) or closes the open one.
    bool open = false;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(line[i]);
        if (b != 0) {
            out += chars_[b];
        } else if (open) {
            open = false;
        } else if (++i < n) {
            open = SpanClassNumber(static_cast<std::uint8_t>(line[i])) > 0;
        }
    }
    if (index < checksums_.size()) AppendChecksum(out, index);
}

bool IsBlank(char16_t c) {
    // Unicode's white space in the Basic Multilingual Plane.
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

int RowIndex::ParagraphOfRow(int row) const {
    // The last paragraph whose first row is at or before `row`.
    const auto it = std::upper_bound(firstRow_.begin(), firstRow_.end() - 1, row);
    return int(it - firstRow_.begin()) - 1;
}

int RowIndex::RowAtHeight(double y, double pitch) const {
    // Without rows the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (RowCount() == 0) return 0;
    return std::clamp(int(std::floor(y / pitch)), 0, RowCount() - 1);
}

namespace {

std::size_t FingerprintOf(const Listing& listing) {
    std::size_t h = listing.size();
    // Multiplying before mixing in the next line makes the result depend on the order of the
    // lines.
    for (const ListingLine& line : listing) h = h * 1000003u ^ std::hash<std::string_view>{}(line);
    return h;
}

}  // namespace

bool PreviewLines::Reset(const Listing& listing, const PreviewSettings& settings) {
    // The same listing object may hold other lines by now (a format change
    // lists the program again in place): its bytes tell, in a fraction of
    // the time that counting its rows again takes.
    const std::size_t fingerprint = FingerprintOf(listing);
    const bool sameBytes = listing_ != nullptr && fingerprint == fingerprint_ && listing.size() == made_.size();
    const bool sameCharacters = sameBytes && settings.lowerCase == settings_.lowerCase &&
                                settings.glyphs == settings_.glyphs && settings.checksums == settings_.checksums &&
                                settings.checksumTitle == settings_.checksumTitle;
    const bool sameLines = sameCharacters && settings.syntaxHighlighting == settings_.syntaxHighlighting &&
                           settings.links == settings_.links && settings.xref == settings_.xref;
    fingerprint_ = fingerprint;
    // Stored even when the lines are kept: equal bytes may come in another object, and lines still
    // unmade are read through this pointer.
    listing_ = &listing;
    settings_ = settings;
    if (sameLines) return false;
    // The styler's tables and cross-reference are fixed at construction, so a change needs a new
    // one.
    styler_.emplace(settings, &listing);
    lines_.assign(listing.size(), PreviewLine{});
    made_.assign(listing.size(), false);
    unmade_ = int(listing.size());
    next_ = 0;
    return !sameCharacters;
}

void PreviewLines::Clear() {
    // With no listing the next Reset cannot match the old fingerprint, and makes everything anew.
    listing_ = nullptr;
    lines_.clear();
    made_.clear();
    unmade_ = next_ = 0;
}

// `i` must lie in 0..Count()-1. The reference holds until Clear or a Reset that discards the
// lines.
const PreviewLine& PreviewLines::Line(int i) {
    const auto at = std::size_t(i);
    if (!made_[at]) {
        lines_[at] = styler_->Line((*listing_)[at], at);
        made_[at] = true;
        --unmade_;
    }
    return lines_[at];
}

const std::vector<PreviewLine>& PreviewLines::All() {
    // Count() is enough, as no more lines than that can be unmade.
    MakeSome(Count());
    return lines_;
}

}  // namespace listavo::window
