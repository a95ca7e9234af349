/*
 * Draws lines of text as rows of fixed cells and lets the user scroll, select and copy them.
 * Window messages pass through Proc to Handle, which changes the scroll position or the selection
 * and asks for a repaint. Painting, hit testing and place keeping share RowsOf, so they agree on
 * where rows break. After a change of size or settings the order is Measure, Relayout, then
 * ShowAt, with Top called first while the old layout still stands.
 */
#include "preview_view.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "wide.h"
#include "window_object.h"

namespace listavo::win32 {

namespace {

constexpr int kWheelRows = 3;
// The timer that makes the lines out of view; it fires only when no other
// message waits, and each turn stays well inside a frame.
constexpr UINT_PTR kFillTimer = 1;
constexpr auto kFillTurn = std::chrono::milliseconds(4);
constexpr int kLinesATurnCheck = 64;  // lines made between looks at the clock

// COLORREF keeps red in the low byte: 0xFF8000 becomes 0x000080FF.
COLORREF Colour(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The size every comctl32 takes, with or without the version 6 manifest.
TTTOOLINFOW ToolOf(HWND view, wchar_t* text) {
    // The view is its own tool: its handle serves as the id, by which adding and later updating
    // find the same entry. Subclassing lets the tooltip see the mouse without messages being
    // relayed.
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = view;
    tool.uId = reinterpret_cast<UINT_PTR>(view);
    tool.lpszText = text;
    return tool;
}

// An opaque text call with no text fills the rectangle without needing a brush. It leaves the
// background colour changed, which does not matter while text is drawn transparent.
void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

}  // namespace

// Must run before the first view is constructed, since CreateWindowExW looks the class up by name.
void PreviewView::Register(HINSTANCE instance) {
    RegisterWindowClass(instance, kClassName, Proc, 32513 /* IDC_IBEAM */, nullptr, nullptr, CS_DBLCLKS);
}

PreviewView::PreviewView(HWND parent, int id, std::wstring fontFamily) : family_(std::move(fontFamily)) {
    // Messages already reach Handle during this call, before Measure has run; the members' default
    // cell and row sizes keep its divisions valid until then.
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0,
                            100, 100, parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    // Owned by the view, so it goes with it.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    // Registered once with an empty text; SetTip afterwards only replaces the text.
    if (tip_) {
        TTTOOLINFOW tool = ToolOf(hwnd_, tipText_.data());
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Clear lays out rows, so the cell size has to be known first.
    Measure();
    Clear();
}

PreviewView::~PreviewView() {
    if (hwnd_) {
        // Detached first, so that the messages DestroyWindow sends go to DefWindowProcW and not to
        // an object being torn down. If the parent has already destroyed the window, Proc has set
        // hwnd_ to null and this is skipped.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (font_) DeleteObject(font_);
}

LRESULT CALLBACK PreviewView::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    PreviewView* self = WindowObject<PreviewView>(hwnd, msg, lp);
    // Set this early because messages handled during creation already use hwnd_, before
    // CreateWindowExW has returned it.
    if (self && msg == WM_NCCREATE) self->hwnd_ = hwnd;
    if (msg == WM_NCDESTROY && self) self->hwnd_ = nullptr;
    return self ? self->Handle(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

void PreviewView::SetDpi(int dpi) {
    dpi_ = std::max(dpi, 48);
    // A line jumped to from many others has a long title: wrapped, not one endless row.
    if (tip_) SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, MulDiv(480, dpi_, 96));
    // Taken before Measure, as a line and column: row numbers may mean other text once the rows
    // have been broken anew.
    const window::PreviewPlace place = Top();
    Measure();
    Relayout();
    ShowAt(place);
}

// Scales the sizes from 96 dpi to the screen's: 8 pixels become 12 at 144 dpi. Cell and row height
// stay at least 1, as other methods divide by them. Rows are not recounted here, so Relayout has
// to follow.
void PreviewView::Measure() {
    const window::PreviewMetrics m = window::MetricsOf(settings_);
    cell_ = std::max(1, MulDiv(m.cellPixels, dpi_, 96));
    pitch_ = std::max(1, MulDiv(m.rowPixels, dpi_, 96));
    indent_ = MulDiv(m.hangingIndentPixels, dpi_, 96);
    margin_ = MulDiv(4, dpi_, 96);
    if (font_) DeleteObject(font_);
    // The em is the cell; without smoothing every glyph pixel is a whole block of screen pixels.
    font_ = CreateFontW(-cell_, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                        CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, family_.c_str());
}

// The width for text in 1/64 pixels, where 0 means that lines do not break. With a client width of
// 400, a margin of 4 and an indent of 16, a first row gets 392 * 64 and the later ones 376 * 64.
// The minimum of 1 keeps a very narrow window from looking like one without breaks.
std::int64_t PreviewView::Room(bool firstRow) const {
    if (!settings_.lineBreak || !hwnd_) return 0;
    RECT r{};
    GetClientRect(hwnd_, &r);
    const int room = r.right - 2 * margin_ - (firstRow ? 0 : indent_);
    return std::max<std::int64_t>(1, std::int64_t(room) * 64);
}

// Breaks the line again on each call instead of storing its rows. The widths and the advance must
// match those Relayout gives to CountRows; otherwise FirstRowOf(line) + k would name a different
// row from the one drawn.
template <class Row>
void PreviewView::RowsOf(int line, Row row) const {
    const std::int64_t advance = std::int64_t(cell_) * 64;
    int k = 0;
    window::ForEachRow(lines_.Line(line).text, Room(true), Room(false), [advance](char16_t) { return advance; },
                       [&](int start, int length, std::int64_t) { row(k++, start, length); });
}

// Counts the rows of all lines for the present width and lets UpdateScrollBars pull the scroll
// position into the new range. The width is remembered so that WM_SIZE can tell whether rows have
// to be broken again.
void PreviewView::Relayout() {
    if (hwnd_) {
        RECT r{};
        GetClientRect(hwnd_, &r);
        laidOutWidth_ = int(r.right);
    }
    const std::int64_t advance = std::int64_t(cell_) * 64;
    lines_.CountRows(rows_, Room(true), Room(false), 0, std::int64_t(indent_) * 64,
                     [advance](char16_t) { return advance; });
    UpdateScrollBars();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// The clock is read only after a batch, so even a slow turn makes some lines. The timer stops
// itself once nothing is left to make.
void PreviewView::FillSlice() {
    const auto until = std::chrono::steady_clock::now() + kFillTurn;
    while (!lines_.MakeSome(kLinesATurnCheck) && std::chrono::steady_clock::now() < until) {
    }
    if (lines_.Complete() && hwnd_) KillTimer(hwnd_, kFillTimer);
}

void PreviewView::Clear() {
    lines_.Clear();
    if (hwnd_) KillTimer(hwnd_, kFillTimer);
    SetTip({});
    // Both ends point into lines that no longer exist.
    anchor_ = caret_ = {};
    topRow_ = left_ = 0;
    Relayout();
}

void PreviewView::Show(const Listing& listing, const window::PreviewSettings& settings) {
    settings_ = settings;
    // Only the lines drawn are made now; the rest follow while idle.
    lines_.Reset(listing, settings);
    if (hwnd_ && !lines_.Complete()) SetTimer(hwnd_, kFillTimer, USER_TIMER_MINIMUM, nullptr);
    SetTip({});  // the rows it named are gone
    anchor_ = caret_ = {};
    // Reset before Relayout, which would otherwise clamp the old position into the new listing. No
    // place is kept here, unlike in SetScale.
    topRow_ = left_ = 0;
    Measure();
    Relayout();
}

void PreviewView::SetScale(int scale, bool lineSpacing, bool clear) {
    settings_.scale = scale;
    settings_.lineSpacing = lineSpacing;
    if (clear) {
        lines_.Clear();
        if (hwnd_) KillTimer(hwnd_, kFillTimer);
    }
    // Still describes the old layout although settings_ has changed, because the drawn sizes
    // change only in Measure.
    const window::PreviewPlace place = Top();
    Measure();
    Relayout();
    if (!clear) ShowAt(place);
}

// Counts whole rows only: 300 pixels high with a margin of 4 and rows of 12 gives 292 / 12 = 24.
// It is at least 1, even without a window, so that paging always moves.
int PreviewView::VisibleRows() const {
    RECT r{};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return std::max<int>(1, (r.bottom - 2 * margin_) / pitch_);
}

// The one place that limits topRow_ and left_, so whoever changes them, the row count or the
// window's size has to come through here.
void PreviewView::UpdateScrollBars() {
    if (!hwnd_) return;
    // Bars are set without drawing and drawn once with the next paint: under
    // wine each drawn change of a bar costs milliseconds, and one option
    // change sets them several times.
    bool changed = false;
    // Skips a bar that already has these values, so that the frame is redrawn only after a real
    // change.
    const auto set = [&](int bar, const SCROLLINFO& want) {
        SCROLLINFO had{};
        had.cbSize = sizeof had;
        had.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (GetScrollInfo(hwnd_, bar, &had) && had.nMin == want.nMin && had.nMax == want.nMax &&
            had.nPage == want.nPage && had.nPos == want.nPos)
            return;
        SetScrollInfo(hwnd_, bar, &want, FALSE);
        changed = true;
    };
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // The vertical bar always shows, so that the room for rows never changes with it.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    // nMax is the last position, not a count. With 100 rows and 24 visible, the range is 0 to 99
    // and topRow_ goes up to 76.
    si.nMax = std::max(0, rows_.RowCount() - 1);
    si.nPage = UINT(VisibleRows());
    topRow_ = std::clamp(topRow_, 0, std::max(0, rows_.RowCount() - VisibleRows()));
    si.nPos = topRow_;
    set(SB_VERT, si);
    // So does the horizontal one, disabled while rows break at the edge:
    // turning breaks on or off then never reframes the view.
    RECT r{};
    GetClientRect(hwnd_, &r);
    // Widest() is in 1/64 pixels. A width of 0 also forces left_ back to 0 when breaking is turned
    // on.
    const int width = settings_.lineBreak ? 0 : int(rows_.Widest() / 64) + 2 * margin_;
    left_ = std::clamp(left_, 0, std::max(0, width - int(r.right)));
    si.nMax = std::max(0, width - 1);
    si.nPage = UINT(std::max<LONG>(1, r.right));
    si.nPos = left_;
    set(SB_HORZ, si);
    if (changed) RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Accepts a row out of range, since UpdateScrollBars clamps it; the key and wheel handlers rely on
// this and just add or subtract.
void PreviewView::ScrollTo(int row, int x) {
    topRow_ = row;
    left_ = settings_.lineBreak ? 0 : std::max(0, x);
    UpdateScrollBars();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

window::PreviewPlace PreviewView::Top() const {
    if (lines_.Count() == 0 || rows_.RowCount() == 0) return {};
    const int line = std::min(rows_.ParagraphOfRow(topRow_), lines_.Count() - 1);
    const int k = topRow_ - rows_.FirstRowOf(line);
    int column = 0;
    RowsOf(line, [&](int row, int start, int) {
        if (row == k) column = start;
    });
    return {line, column};
}

// The reverse of Top: picks the last row starting at or before the column. With rows starting at
// 0, 40 and 80, column 45 gives row 1 of the line, so the text is found again even where breaks
// have moved.
void PreviewView::ShowAt(window::PreviewPlace place) {
    if (lines_.Count() == 0) return ScrollTo(0, left_);
    const int line = std::clamp(place.line, 0, lines_.Count() - 1);
    int found = 0;
    RowsOf(line, [&](int k, int start, int) {
        if (start <= place.column) found = k;
    });
    ScrollTo(rows_.FirstRowOf(line) + found, left_);
}

// Finds the gap between characters nearest the point and clamps to the text, so a press or drag
// beside it still gives a valid spot.
PreviewView::Spot PreviewView::HitTest(int x, int y) const {
    if (lines_.Count() == 0) return {};
    const int fromTop = y - margin_;
    // Above the margin the row is set to -1 by hand, as integer division would turn a small
    // negative distance into 0.
    const int row = std::clamp(topRow_ + (fromTop < 0 ? -1 : fromTop / pitch_), 0, rows_.RowCount() - 1);
    const int line = std::min(rows_.ParagraphOfRow(row), lines_.Count() - 1);
    const int k = row - rows_.FirstRowOf(line);
    Spot spot{line, 0};
    RowsOf(line, [&](int r, int start, int length) {
        if (r != k) return;
        const int x0 = margin_ + (r ? indent_ : 0) - left_;
        // Half a cell is added to round to the nearer side: with cells of 8, an offset of 11 gives
        // column 1 and 13 gives column 2.
        spot.column = start + std::clamp((x - x0 + cell_ / 2) / cell_, 0, length);
    });
    return spot;
}

// Unlike HitTest this neither clamps nor rounds: only a point on a character counts, and with
// cells of 8 an offset of 13 means the character at 1.
std::string PreviewView::TitleAt(int x, int y) const {
    if (lines_.Count() == 0 || y < margin_) return {};
    const int row = topRow_ + (y - margin_) / pitch_;
    if (row >= rows_.RowCount()) return {};
    const int line = rows_.ParagraphOfRow(row);
    if (line < 0 || line >= lines_.Count()) return {};
    const int k = row - rows_.FirstRowOf(line);
    // Stays -1 beside the text, which no run starting at 0 or later contains.
    int column = -1;
    RowsOf(line, [&](int r, int start, int length) {
        const int x0 = margin_ + (r ? indent_ : 0) - left_;
        if (r == k && x >= x0 && x < x0 + length * cell_) column = start + (x - x0) / cell_;
    });
    for (const window::StyledRun& run : lines_.Line(line).runs)
        if (column >= run.start && column < run.start + run.length) return run.title;
    return {};
}

void PreviewView::ShowTitleAt(int x, int y) { SetTip(Wide(TitleAt(x, y))); }

void PreviewView::SetTip(std::wstring title) {
    // Mouse moves within one title end here; otherwise each would hide the tip and restart its
    // delay.
    if (!tip_ || title == tipText_) return;
    tipText_ = std::move(title);
    // Built after the move, so that the pointer refers to the buffer tipText_ now owns.
    TTTOOLINFOW tool = ToolOf(hwnd_, tipText_.data());
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Another run's title waits for the mouse to rest again, as a new tool's would.
    SendMessageW(tip_, TTM_POP, 0, 0);
    // Switched off in any case and on again only for a title, so text without one shows no tip.
    SendMessageW(tip_, TTM_ACTIVATE, FALSE, 0);
    if (!tipText_.empty()) SendMessageW(tip_, TTM_ACTIVATE, TRUE, 0);
}

void PreviewView::SelectAll() {
    anchor_ = {};
    const int last = lines_.Count() - 1;
    // The caret goes behind the last character of the last line; an empty list leaves both ends at
    // the start.
    caret_ = last < 0 ? Spot{} : Spot{last, int(lines_.Line(last).text.size())};
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

std::wstring PreviewView::SelectedText() const {
    // A selection dragged upwards has its caret before its anchor. Spots compare by line, then by
    // column.
    const Spot from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    std::wstring out;
    if (lines_.Count() == 0 || from == to) return out;
    for (int line = from.line; line <= to.line && line < lines_.Count(); ++line) {
        const std::u16string& text = lines_.Line(line).text;
        const std::size_t a = line == from.line ? std::min<std::size_t>(std::size_t(from.column), text.size()) : 0;
        const std::size_t b = line == to.line ? std::min<std::size_t>(std::size_t(to.column), text.size()) : text.size();
        if (line != from.line) out += L"\r\n";
        for (std::size_t i = a; i < b; ++i) out += wchar_t(text[i]);
    }
    return out;
}

void PreviewView::PaintLine(HDC dc, int line, int clientHeight) {
    const window::PreviewLine& shown = lines_.Line(line);
    const Spot from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    // With both at INT_MAX no character counts as selected. On a line whose selection runs on to
    // the next, selB alone stays there.
    int selA = INT_MAX, selB = INT_MAX;
    if (from != to && line >= from.line && line <= to.line) {
        selA = line == from.line ? from.column : 0;
        selB = line == to.line ? to.column : INT_MAX;
    }
    // The run each character belongs to, found by walking the runs along the row.
    std::size_t run = 0;
    const int firstRow = rows_.FirstRowOf(line);
    std::vector<INT> dx;
    RowsOf(line, [&](int k, int start, int length) {
        const int y = margin_ + (firstRow + k - topRow_) * pitch_;
        // Skips rows above or below the window; the callback still runs for them, as the line's
        // breaks are found from its start.
        if (y + pitch_ <= 0 || y >= clientHeight) return;
        const int x0 = margin_ + (k ? indent_ : 0) - left_;
        int i = start;
        const int end = start + length;
        while (i < end) {
            while (run + 1 < shown.runs.size() && shown.runs[run].start + shown.runs[run].length <= i) ++run;
            while (run > 0 && shown.runs[run].start > i) --run;
            const window::StyledRun* r = shown.runs.empty() ? nullptr : &shown.runs[run];
            const bool selected = i >= selA && i < selB;
            int stop = end;
            // Moves on by at least one character, so an empty run cannot stall the loop.
            if (r) stop = std::min(stop, std::max(i + 1, r->start + r->length));
            // Cuts the piece where the selection begins or ends. With a run over 0 to 12 and a
            // selection from 5 to 9, the pieces are 0 to 5, 5 to 9 and 9 to 12.
            stop = std::min(stop, selected ? selB : (i < selA ? selA : stop));
            const window::SpanLook& look = r ? lines_.Styler().LookOf(*r) : lines_.Styler().LookOf(0);
            COLORREF ink = look.coloured ? Colour(look.rgb) : RGB(0, 0, 0);
            const int x = x0 + (i - start) * cell_;
            const RECT box{x, y, x + (stop - i) * cell_, y + pitch_};
            if (selected) {
                FillSolid(dc, box, GetSysColor(COLOR_HIGHLIGHT));
                ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
            }
            // Explicit advances hold each character to its cell, whatever width the font reports;
            // hit testing counts on this.
            dx.assign(std::size_t(stop - i), cell_);
            SetTextColor(dc, ink);
            ExtTextOutW(dc, x, y, 0, nullptr, reinterpret_cast<const wchar_t*>(shown.text.data() + i), UINT(stop - i),
                        dx.data());
            // Drawn in the final ink, so the line takes the highlight's text colour when selected.
            if (look.underline) {
                // One pixel thin in the cell's last pixel row, inside its own row.
                const RECT under{box.left, y + cell_ - 1, box.right, y + cell_};
                FillSolid(dc, under, ink);
            }
            if (look.strikeOut) {
                // Through the middle of the cell, as thin as the underline.
                const RECT through{box.left, y + cell_ / 2, box.right, y + cell_ / 2 + std::max(1, cell_ / 16)};
                FillSolid(dc, through, ink);
            }
            i = stop;
        }
    });
}

void PreviewView::Paint(HDC dc, const RECT& area) {
    FillSolid(dc, area, RGB(255, 255, 255));
    if (lines_.Count() == 0 || rows_.RowCount() == 0) return;
    const HGDIOBJ old = SelectObject(dc, font_);
    // Opaque text would paint FillSolid's last colour behind the characters.
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    // Begins with the line that holds the top row, even if that line starts above the window.
    for (int line = rows_.ParagraphOfRow(topRow_); line < lines_.Count(); ++line) {
        if (margin_ + (rows_.FirstRowOf(line) - topRow_) * pitch_ >= area.bottom) break;
        PaintLine(dc, line, area.bottom);
    }
    // Puts the old font back, because Measure may delete font_ later and a font still selected
    // must not be deleted.
    SelectObject(dc, old);
}

LRESULT PreviewView::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        // Claims the erasing as done: WM_PAINT covers the whole client area, and a separate erase
        // would flicker.
        return 1;
    case WM_TIMER:
        if (wp != kFillTimer) break;
        FillSlice();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd_, &ps);
        RECT r{};
        GetClientRect(hwnd_, &r);
        // Drawn aside and copied whole: no flicker while scrolling.
        const HDC mem = CreateCompatibleDC(dc);
        // Made from the window's DC, since a fresh memory DC holds a monochrome bitmap. At least
        // one pixel each way, as the client area can be empty.
        const HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(1, r.right), std::max<LONG>(1, r.bottom));
        const HGDIOBJ old = SelectObject(mem, bitmap);
        Paint(mem, r);
        // Drawn here and not in Paint, so that WM_PRINTCLIENT output carries no focus mark.
        if (GetFocus() == hwnd_) DrawFocusRect(mem, &r);
        BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
        // The bitmap has to be out of the DC before it can be deleted.
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT r{};
        GetClientRect(hwnd_, &r);
        Paint(reinterpret_cast<HDC>(wp), r);
        return 0;
    }
    case WM_SIZE: {
        // Only the width moves rows; a new height only shows more or fewer of them.
        if (settings_.lineBreak && LOWORD(lp) != laidOutWidth_) {
            const window::PreviewPlace place = Top();
            Relayout();
            ShowAt(place);
        } else {
            UpdateScrollBars();
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog the arrow keys would otherwise move the focus. Tab is not claimed and
        // still leaves the control.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(hwnd_, bar, &si);
        // The vertical bar counts rows, the horizontal one pixels, so a horizontal step is one
        // cell.
        const int step = bar == SB_VERT ? 1 : cell_, page = int(si.nPage);
        int pos = si.nPos;
        switch (LOWORD(wp)) {
        case SB_LINEUP: pos -= step; break;
        case SB_LINEDOWN: pos += step; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;  // 32 bits, unlike the message's 16
        case SB_TOP: pos = 0; break;
        // Beyond the last valid top row; ScrollTo clamps it.
        case SB_BOTTOM: pos = si.nMax; break;
        default: return 0;
        }
        if (bar == SB_VERT)
            ScrollTo(pos, left_);
        else
            ScrollTo(topRow_, pos);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The fallback if the system setting cannot be read.
        UINT lines = kWheelRows;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        const int rows = lines == WHEEL_PAGESCROLL ? VisibleRows() : int(lines);
        // A positive delta turns away from the user and scrolls up: 240 is two notches, so at 3
        // lines each the view goes up 6 rows.
        ScrollTo(topRow_ - notches * rows, left_);
        return 0;
    }
    case WM_KEYDOWN: {
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        switch (wp) {
        case VK_UP: ScrollTo(topRow_ - 1, left_); return 0;
        case VK_DOWN: ScrollTo(topRow_ + 1, left_); return 0;
        case VK_PRIOR: ScrollTo(topRow_ - VisibleRows(), left_); return 0;
        case VK_NEXT: ScrollTo(topRow_ + VisibleRows(), left_); return 0;
        case VK_HOME: ScrollTo(0, 0); return 0;
        case VK_END: ScrollTo(rows_.RowCount(), 0); return 0;
        case VK_LEFT: ScrollTo(topRow_, left_ - 4 * cell_); return 0;
        case VK_RIGHT: ScrollTo(topRow_, left_ + 4 * cell_); return 0;
        case 'A':
            if (ctrl) SelectAll();
            return 0;
        case 'C':
        case VK_INSERT:
            // `copy` may be unset, and an empty selection leaves its target untouched.
            if (ctrl && copy) {
                const std::wstring text = SelectedText();
                if (!text.empty()) copy(text);
            }
            return 0;
        default: break;
        }
        break;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd_);
        // Keeps mouse moves coming when the pointer leaves the window, which scrolling by dragging
        // needs.
        SetCapture(hwnd_);
        dragging_ = true;
        caret_ = HitTest(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        // With Shift held the old anchor stays, so the click extends the selection.
        if (!(wp & MK_SHIFT)) anchor_ = caret_;
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) {
            const int y = GET_Y_LPARAM(lp);
            RECT r{};
            GetClientRect(hwnd_, &r);
            // A drag past the edge brings the next rows in.
            if (y < 0) ScrollTo(topRow_ - 1, left_);
            if (y >= r.bottom) ScrollTo(topRow_ + 1, left_);
            // Tested after scrolling, so that the caret lands in the row just brought in.
            caret_ = HitTest(GET_X_LPARAM(lp), y);
            InvalidateRect(hwnd_, nullptr, FALSE);
        } else {
            ShowTitleAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED straight
            // back here. Losing the capture in another way ends the drag as well.
            dragging_ = false;
            if (msg == WM_LBUTTONUP) ReleaseCapture();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace listavo::win32
