#pragma once
// The preview control: draws the layer's rows itself with GDI in our font,
// one fixed cell per character, so that rows break, indent and space exactly
// as the layer says (the stock rich-edit control did none of that reliably).
// It scrolls by wheel and keys, selects with the mouse and copies the
// selected lines without the row breaks.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "face.h"
#include "listing/listing.h"
#include "preview_metrics.h"
#include "preview_rows.h"

namespace listavo::win32 {

class PreviewView {
public:
    static constexpr const wchar_t* kClassName = L"ListavoPreview";
    static void Register(HINSTANCE instance);

    // A child of `parent`; the object must outlive the control's window.
    PreviewView(HWND parent, int id, std::wstring fontFamily);
    ~PreviewView();
    PreviewView(const PreviewView&) = delete;
    PreviewView& operator=(const PreviewView&) = delete;

    HWND Handle() const { return hwnd_; }
    // Shows a row's title (the cross-reference) while the mouse rests on it.
    HWND Tooltip() const { return tip_; }
    // Where copied text goes (the window's clipboard, or a test's).
    std::function<void(const std::wstring&)> copy;

    void Clear();
    void Show(const Listing& listing, const window::PreviewSettings& settings);
    void SetScale(int scale, bool lineSpacing, bool clear);
    void SetDpi(int dpi);

    window::PreviewPlace Top() const;
    void ShowAt(window::PreviewPlace place);

    // What the control holds and how it lays it out, in device pixels. The
    // lines are made as they come into view, the rest while the window is
    // idle; asking for all of them makes them now.
    const std::vector<window::PreviewLine>& Lines() const { return lines_.All(); }
    // Whether lines remain to be made while idle.
    bool Filling() const { return !lines_.Complete(); }
    const window::RowIndex& Rows() const { return rows_; }
    int TopRow() const { return topRow_; }
    int CellPixels() const { return cell_; }
    int RowPixels() const { return pitch_; }
    int IndentPixels() const { return indent_; }
    int MarginPixels() const { return margin_; }
    // The selected text, lines apart by CR LF.
    std::wstring SelectedText() const;
    void SelectAll();

private:
    struct Spot {
        int line = 0, column = 0;
        auto operator<=>(const Spot&) const = default;
    };
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

    void Measure();      // sizes from the metrics and the screen
    void Relayout();     // rows for the current width
    // Makes lines not yet made, for as long as one idle turn may take.
    void FillSlice();
    void UpdateScrollBars();
    void ScrollTo(int row, int x);
    int VisibleRows() const;
    std::int64_t Room(bool firstRow) const;
    // Calls row(k, start, length) for the rows of line `line`.
    template <class Row>
    void RowsOf(int line, Row row) const;
    Spot HitTest(int x, int y) const;
    // The title of the run under the point; empty beside the text or where the run has none.
    std::string TitleAt(int x, int y) const;
    void ShowTitleAt(int x, int y);
    void SetTip(std::wstring title);
    void Paint(HDC dc, const RECT& area);
    void PaintLine(HDC dc, int line, int clientHeight);

    HWND hwnd_ = nullptr;
    HWND tip_ = nullptr;
    std::wstring tipText_;  // as the tooltip holds it
    std::wstring family_;
    HFONT font_ = nullptr;
    window::PreviewSettings settings_;
    // Made when first drawn, hit or copied, which const members do too.
    mutable window::PreviewLines lines_;
    window::RowIndex rows_;
    int dpi_ = 96;
    int cell_ = 8, pitch_ = 8, indent_ = 0, margin_ = 4;
    int laidOutWidth_ = -1;      // the client width the rows were last broken for
    int topRow_ = 0, left_ = 0;  // the scroll position: a row, and pixels
    Spot anchor_, caret_;
    bool dragging_ = false;
};

}  // namespace listavo::win32
