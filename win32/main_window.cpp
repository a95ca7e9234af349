/*
 * Builds the main window, lays it out for the screen's scale and turns Windows messages into calls
 * on logic_, which answers through the window::Face methods at the end. The constructor creates
 * controls, menus and fonts before it loads the settings, since logic_ calls back into those
 * controls. Check boxes and lists sit in two scrolling groups whose procedure passes their
 * commands up to Command, which hands the change to logic_ and redraws the options from what
 * logic_ then holds. Later work goes through RunLater and timers. On WM_DESTROY the place is
 * remembered first and the settings are saved after it.
 */
#include "main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "logo_picture.h"
#include "listing/checksum.h"
#include "machine/machine.h"
#include "messages.h"
#include "product.h"
#include "wide.h"
#include "window_object.h"

namespace listavo::win32 {

namespace {

// Posted to the window itself, so that activation work runs from the message loop and not inside
// the message that caused it.
constexpr UINT kActivate = WM_APP + 1;
constexpr UINT_PTR kBlinkTimer = UINT_PTR(-2);  // beside RunLater's ids, which count up from 1
constexpr const wchar_t* kLogoClass = L"ListavoLogo";
constexpr const wchar_t* kGroupClass = L"ListavoOptionGroup";
constexpr int kGroupMinimum = 48;  // a group shrinks to two rows or so, then scrolls

// The constants hold red in the high byte, while a COLORREF holds it in the low one: 0x102030
// becomes 0x302010.
COLORREF Colour(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
constexpr int kColumnWidth = 280;  // the option column, in 96-dpi pixels
constexpr int kMinimumWidth = 600, kMinimumHeight = 400;

// A row's effect decides where its box goes: the options that change the
// preview above the export button, those that only the export reads below it.
bool ExportOnly(const window::OptionRow& row) { return row.rebuild == window::Rebuild::Nothing; }

// Counts breaks plus one: "a\nb" is 2 and an empty text is 1. A null note takes 0 lines.
int LineCount(const char* text) { return text ? 1 + int(std::count(text, text + strlen(text), '\n')) : 0; }

// The tab makes the menu align the key name at the right. It is only text; the key itself works
// through the accelerator table in BuildMenus.
std::wstring WithShortcut(std::string_view caption, const wchar_t* keys) {
    return Wide(caption) + L"\t" + keys;
}

// The 10 by 10 size is a placeholder, as Layout gives the control its real place. The id travels
// in the menu parameter, as Windows expects for child windows.
HWND Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id) {
    return CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

// Called once per monitor. Returning TRUE continues the enumeration, so a monitor whose data
// cannot be read is skipped and does not end the search.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcWork;
        reinterpret_cast<std::vector<window::ScreenRect>*>(areas)->push_back(
            {r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return TRUE;
}

}  // namespace

// Has to run before a MainWindow is constructed, because the constructor creates windows of all
// these classes.
void MainWindow::Register(HINSTANCE instance) {
    RegisterWindowClass(instance, kClassName, Proc, 32512 /* IDC_ARROW */, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        LoadIconW(instance, MAKEINTRESOURCEW(1)));
    PreviewView::Register(instance);
    RegisterWindowClass(instance, kLogoClass, LogoProc, 32649 /* IDC_HAND */);
    RegisterWindowClass(instance, kGroupClass, GroupProc, 32512 /* IDC_ARROW */,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

MainWindow::MainWindow(HINSTANCE instance, Desktop desktop, std::wstring fontFamily, std::vector<std::string> params,
                       std::string settingsPath)
    : instance_(instance),
      desktop_(std::move(desktop)),
      fontFamily_(std::move(fontFamily)),
      logic_(*this, std::move(params), std::move(settingsPath)) {
    // Messages arrive in Proc while this call is still running, before a single control exists.
    // Proc therefore stores hwnd_ itself, and WM_SIZE checks status_ before laying out.
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kClassName, Wide(product::kTitle).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 1008, 700, nullptr,
                            nullptr, instance, this);
    dpi_ = int(GetDpiForWindow(hwnd_));
    if (dpi_ <= 0) dpi_ = 96;
    BuildControls();
    BuildMenus();
    // This also runs Layout, which sets columnBottom_ and places the status bar; both are measured
    // below, so the order matters.
    ApplyDpi(dpi_);
    // The design size, at this screen's scale, tall enough for the whole
    // option column where the work area has room for it.
    RECT work{}, bar{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(status_, &bar);
    const window::FrameMargins f = Frame();
    const int column = columnBottom_ + Scaled(8) + (bar.bottom - bar.top) + f.top + f.bottom;
    const int width = std::min<int>(Scaled(1008), work.right - work.left);
    // At 96 dpi a column needing 820 pixels raises the height from 700 to 820, but a work area 768
    // high limits it to 768.
    const int height = std::min<int>(std::max(Scaled(700), column), work.bottom - work.top);
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);

    // The controls must be ready here, as loading can report back through this window's methods.
    // RestorePlace follows because it asks logic_ for the saved place.
    logic_.LoadIni();
    RestorePlace();
    logic_.ApplyFontSize();
}

window::FrameMargins MainWindow::Frame() const {
    // Computed rather than measured, so that a maximized or minimized window
    // reports the same inside as the normal one it restores to.
    RECT r{0, 0, 0, 0};
    // An empty rectangle is grown by the frame, so the result holds the margins themselves,
    // negative at the left and top: -8, -51, 8, 8 gives margins of 8, 51, 8 and 8. TRUE counts the
    // menu bar in.
    AdjustWindowRectExForDpi(&r, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)) & ~(WS_MAXIMIZE | WS_MINIMIZE), TRUE,
                             DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), UINT(dpi_));
    return {-r.left, -r.top, r.right, r.bottom};
}

// The saved rectangle is the inside of the window, without frame and menu. The frame is taken off
// the minimum size for the placement and added back around the result, so an inside at x 100 with
// an 8-pixel border puts the window at 92. Without a saved or usable place the size and position
// from the constructor stay.
void MainWindow::RestorePlace() {
    const std::optional<window::WindowPlace>& saved = logic_.SavedPlace();
    if (!saved) return;
    std::vector<window::ScreenRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    const window::FrameMargins f = Frame();
    const std::optional<window::ScreenRect> r =
        window::PlaceOnScreens(saved->rect, areas, f, Scaled(kMinimumWidth) - f.left - f.right,
                               Scaled(kMinimumHeight) - f.top - f.bottom);
    if (!r) return;
    SetWindowPos(hwnd_, nullptr, r->x - f.left, r->y - f.top, r->width + f.left + f.right,
                 r->height + f.top + f.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // Only noted here: the normal place is set first, so that a window shown maximized later has
    // somewhere to return to.
    startsMaximized_ = saved->maximized;
}

void MainWindow::RememberPlace() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(hwnd_, &placement)) return;
    // The normal place, which a maximized or minimized window returns to, is
    // in workspace coordinates: they start at the work area's corner, not the
    // monitor's.
    RECT outer = placement.rcNormalPosition;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // With a 40-pixel taskbar at the top, the work area starts 40 below the monitor's edge, so 40
    // is added. Without this the window would creep up by that much at each start, because
    // SetWindowPos takes screen coordinates.
    if (GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &info))
        OffsetRect(&outer, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
    const window::FrameMargins f = Frame();
    // A minimized window is not reported as zoomed; its flag tells whether it would come back
    // maximized, and that is what gets saved.
    const bool maximized = IsZoomed(hwnd_) || (IsIconic(hwnd_) && (placement.flags & WPF_RESTORETOMAXIMIZED));
    logic_.RememberPlace({{outer.left + f.left, outer.top + f.top, outer.right - outer.left - f.left - f.right,
                           outer.bottom - outer.top - f.top - f.bottom},
                          maximized});
}

MainWindow::~MainWindow() {
    // First of all, because WM_DESTROY still uses logic_ and the controls still use the fonts.
    // After a normal close hwnd_ is already null, so the window is not destroyed twice.
    if (hwnd_) DestroyWindow(hwnd_);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    if (uiFont_) DeleteObject(uiFont_);
    if (boldFont_) DeleteObject(boldFont_);
    if (logoFont_) DeleteObject(logoFont_);
    for (HICON icon : icons_) DestroyIcon(icon);
}

// ---- The title logo ---------------------------------------------------------------

LRESULT CALLBACK MainWindow::LogoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The logo was created with the main window as its parameter, so self is the main window while
    // hwnd is the logo's own window. Until that link exists, messages take the default path.
    MainWindow* self = WindowObject<MainWindow>(hwnd, msg, lp);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        self->PaintLogo(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The caller supplies the device context to draw into, so there is no BeginPaint here.
    case WM_PRINTCLIENT:
        self->PaintLogo(reinterpret_cast<HDC>(wp));
        return 0;
    case WM_LBUTTONUP:
        // As the Qt window's logo: a click is the about command.
        PostMessageW(self->hwnd_, WM_COMMAND, MAKEWPARAM(kCmdAbout, 0), 0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void MainWindow::PaintLogo(HDC dc) {
    using namespace window::logo;
    RECT r{};
    GetClientRect(logo_, &r);
    // An opaque text output with no characters paints the rectangle in the background colour,
    // which spares creating and deleting a brush for each colour.
    auto fill = [dc](RECT box, std::uint32_t rgb) {
        SetBkColor(dc, Colour(rgb));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
    };
    fill(r, kBorderRgb);
    const int border = Scaled(kBorder), cell = Scaled(kCell);
    const RECT field{border, border, r.right - border, r.bottom - border};
    // The border is what remains visible of the first fill once the smaller field is painted over
    // it.
    fill(field, kFieldRgb);
    const HGDIOBJ old = SelectObject(dc, logoFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    const int x0 = field.left + Scaled(kTextLeft), top = field.top + Scaled(kTextTop);
    const std::wstring name = Wide(NameText()), version = Wide(VersionText());
    SetTextColor(dc, Colour(kDarkRgb));
    TextOutW(dc, x0, top, name.c_str(), int(name.size()));
    SIZE advance{};
    // The version starts where the name ends, so the name's width is measured with the logo font
    // still selected.
    GetTextExtentPoint32W(dc, name.c_str(), int(name.size()), &advance);
    SetTextColor(dc, Colour(kGreenRgb));
    TextOutW(dc, x0 + advance.cx, top, version.c_str(), int(version.size()));
    // The old font goes back before the context is given up, as a font still selected must not be
    // deleted and ApplyDpi replaces logoFont_.
    SelectObject(dc, old);
    // The block stands one cell plus a gap below the text's top, at its left edge. In the off
    // phase nothing is drawn and the field's fill has already covered the old block.
    if (logoCursor_) {
        const int y = top + cell + Scaled(kCursorGap);
        fill({x0, y, x0 + cell, y + cell}, kGreenRgb);
    }
}

void MainWindow::BlinkLogo() {
    logoCursor_ = !logoCursor_;
    // No erasing is asked for: PaintLogo covers the whole area itself, and an erase in between
    // would flicker.
    InvalidateRect(logo_, nullptr, FALSE);
}

// ---- The option groups --------------------------------------------------------------

LRESULT CALLBACK MainWindow::GroupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    MainWindow* self = WindowObject<MainWindow>(hwnd, msg, lp);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    // Both groups share this procedure, and the window handle alone tells which scroll position
    // and content height apply.
    const int g = hwnd == self->groups_[1] ? 1 : 0;
    switch (msg) {
    case WM_COMMAND: {
        const HWND control = reinterpret_cast<HWND>(lp);
        const int code = HIWORD(wp);
        // Ids from kCmdOptionFirst up are check boxes and lower ones are drop-down lists. The
        // kinds must be told apart before the code is read, because the same notification number
        // means different things for a button and a list.
        const bool box = LOWORD(wp) >= kCmdOptionFirst;
        // Tab, a click or a mnemonic put a box in focus: the group shows it whole.
        if ((box && code == BN_SETFOCUS) || (!box && code == CBN_SETFOCUS)) self->ScrollIntoView(hwnd, control);
        // With BS_NOTIFY a box also reports gaining and losing focus. Command does not look at the
        // notification for option ids, so passing those on would count as a change of the option.
        if (box && code != BN_CLICKED) return 0;
        return SendMessageW(self->hwnd_, WM_COMMAND, wp, lp);
    }
    case WM_VSCROLL: {
        // The position is read from here and not from wp, whose upper half holds only 16 bits of
        // it.
        SCROLLINFO info{sizeof info, SIF_ALL};
        GetScrollInfo(hwnd, SB_VERT, &info);
        const int line = self->Scaled(20);
        int pos = self->groupScroll_[g];
        // The new position may fall outside the range, as with nMax at the bottom; ScrollGroup
        // brings it back.
        switch (LOWORD(wp)) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= int(info.nPage); break;
        case SB_PAGEDOWN: pos += int(info.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = info.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = info.nMax; break;
        default: break;
        }
        self->ScrollGroup(hwnd, pos);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One notch is 120 and scrolls 60 pixels at 96 dpi; turning away from the user is positive
        // and moves towards the top. Multiplying before dividing keeps the small steps of fine
        // wheels: 30 gives 15 pixels.
        self->ScrollGroup(hwnd, self->groupScroll_[g] - GET_WHEEL_DELTA_WPARAM(wp) * self->Scaled(60) / WHEEL_DELTA);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void MainWindow::ScrollGroup(HWND group, int pos) {
    const int g = group == groups_[1] ? 1 : 0;
    RECT r{};
    GetClientRect(group, &r);
    // Content 300 high in a group 120 high can scroll from 0 to 180; content that fits allows only
    // 0.
    pos = std::clamp(pos, 0, std::max(0, groupContent_[g] - int(r.bottom)));
    if (pos == groupScroll_[g]) return;
    // Going from 40 to 60 gives -20: the content moves up when the position grows.
    const int by = groupScroll_[g] - pos;
    groupScroll_[g] = pos;
    // The child flag moves the controls themselves along with the surface. Without it they would
    // stay put while groupScroll_ says otherwise.
    ScrollWindowEx(group, 0, by, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SCROLLINFO info{sizeof info, SIF_POS};
    info.nPos = pos;
    SetScrollInfo(group, SB_VERT, &info, TRUE);
}

void MainWindow::ScrollIntoView(HWND group, HWND control) {
    const int g = group == groups_[1] ? 1 : 0;
    RECT r{}, c{};
    GetClientRect(group, &r);
    GetWindowRect(control, &c);
    // Two points are converted, the rectangle's corners, from screen to group coordinates. The
    // result already includes the present scrolling.
    MapWindowPoints(nullptr, group, reinterpret_cast<POINT*>(&c), 2);
    // A box with its note below: the note comes into view with it.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (boxes_[i] != control || !notes_[i]) continue;
        RECT n{};
        GetWindowRect(notes_[i], &n);
        MapWindowPoints(nullptr, group, reinterpret_cast<POINT*>(&n), 2);
        // The lower edge is capped at one group height below the box's top, so that a long note
        // cannot push its own box out of view.
        c.bottom = std::min<LONG>(std::max(c.bottom, n.bottom), c.top + r.bottom);
    }
    // A top of -12 scrolls back by 12; otherwise a bottom at 150 in a group 120 high scrolls on by
    // 30. A box already in full view causes no movement.
    if (c.top < 0) ScrollGroup(group, groupScroll_[g] + c.top);
    else if (c.bottom > r.bottom) ScrollGroup(group, groupScroll_[g] + (c.bottom - r.bottom));
}

LRESULT CALLBACK MainWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    MainWindow* self = WindowObject<MainWindow>(hwnd, msg, lp);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    // CreateWindowExW has not returned yet, but Handle already needs the handle for its default
    // processing.
    if (msg == WM_NCCREATE) self->hwnd_ = hwnd;
    const LRESULT result = self->Handle(msg, wp, lp);
    // The last message a window gets. Clearing both links here makes the handle null for the
    // message loop and the destructor, and keeps the object out of later calls.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

void MainWindow::BuildControls() {
    // Passing this object lets LogoProc find the main window; the two groups below do the same for
    // GroupProc.
    logo_ = CreateWindowExW(0, kLogoClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd_, nullptr, instance_, this);
    SetTimer(hwnd_, kBlinkTimer, window::logo::kBlinkMs, nullptr);
    browseNote_ = Child(hwnd_, L"STATIC", Wide(window::text::kBrowseNote), SS_NOPREFIX, 0);
    openButton_ = Child(hwnd_, L"BUTTON", Wide(window::text::kOpenButton), BS_PUSHBUTTON | WS_TABSTOP, kCmdOpen);
    // Two groups that scroll on a screen too low for the column, the command
    // buttons around them staying in view, as in the Qt window.
    for (HWND& group : groups_)
        group = CreateWindowExW(WS_EX_CONTROLPARENT, kGroupClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                10, 10, hwnd_, nullptr, instance_, this);
    // boxes_ and notes_ keep the table's order and length, with null where a row has no note.
    // Layout, ShowOptions and Command all use one index for the three, so a row must add to both
    // vectors.
    for (std::size_t i = 0; i < window::kOptionCount; ++i) {
        const window::OptionRow& row = window::kOptionTable[i];
        const HWND group = groups_[ExportOnly(row) ? 1 : 0];
        // BS_NOTIFY: the group learns of the focus, to scroll the box into view.
        boxes_.push_back(Child(group, L"BUTTON", Wide(row.caption), BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP,
                               kCmdOptionFirst + int(i)));
        notes_.push_back(row.note ? Child(group, L"STATIC", Wide(row.note), SS_NOPREFIX, 0) : nullptr);
    }
    {
        const ChoiceRow& row = kChoiceTable[0];
        checksumLabel_ = Child(groups_[0], L"STATIC", Wide(row.caption), SS_NOPREFIX, 0);
        checksumBox_ = Child(groups_[0], L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kCmdChecksum);
        for (const ChecksumInfo& c : Checksums()) {
            // The list answers with the new item's index, under which the value itself is stored.
            // Command and ShowOptions go by that value, so the order of the items carries no
            // meaning.
            const LRESULT at =
                SendMessageW(checksumBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(c.label).c_str()));
            SendMessageW(checksumBox_, CB_SETITEMDATA, WPARAM(at), LPARAM(c.kind));
        }
        checksumNote_ = row.note ? Child(groups_[0], L"STATIC", Wide(row.note), SS_NOPREFIX, 0) : nullptr;
    }
    // The label's mnemonic reaches the box, which follows it in the tab order.
    machineLabel_ = Child(groups_[0], L"STATIC", Wide(window::text::kMachineLabel), 0, 0);
    machineBox_ = Child(groups_[0], L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kCmdMachine);
    for (const MachineInfo& m : Machines()) {
        const LRESULT at = SendMessageW(machineBox_, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(Wide(window::text::MachineChoice(m.machine)).c_str()));
        SendMessageW(machineBox_, CB_SETITEMDATA, WPARAM(at), LPARAM(m.machine));
    }
    // Starts empty and is filled by ShowMachine.
    machineFound_ = Child(groups_[0], L"STATIC", L"", SS_NOPREFIX, 0);
    exportButton_ = Child(hwnd_, L"BUTTON", Wide(window::text::kExportButton), BS_PUSHBUTTON | WS_TABSTOP, kCmdExport);
    // The pictures the Qt window shows on them: the system's own for opening and saving.
    const std::pair<HWND, SHSTOCKICONID> pictures[] = {{openButton_, SIID_FOLDEROPEN}, {exportButton_, SIID_DRIVE35}};
    for (const auto& [button, id] : pictures) {
        SHSTOCKICONINFO info{};
        info.cbSize = sizeof info;
        // The icon handle belongs to the caller, and the button does not take it over, so icons_
        // keeps it for the destructor. If the lookup fails, the button simply keeps its caption
        // alone.
        if (SUCCEEDED(SHGetStockIconInfo(id, SHGSI_ICON | SHGSI_LARGEICON, &info))) {
            icons_.push_back(info.hIcon);
            SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(info.hIcon));
        }
    }
    // Tab goes down the column as it reads: the export button after the preview's options.
    HWND after = openButton_;
    // Tab follows the stacking order of sibling windows, so each window is put directly behind the
    // one before it. Creation order would not do, as both groups are created before the export
    // button.
    auto order = [&](HWND w) {
        SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = w;
    };
    order(groups_[0]);
    order(exportButton_);
    order(groups_[1]);
    // Inside each group, the boxes in the table's order; the machine last in the first.
    HWND inGroup[2] = {HWND_TOP, HWND_TOP};
    auto orderIn = [&](int g, HWND w) {
        SetWindowPos(w, inGroup[g], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        inGroup[g] = w;
    };
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const int g = ExportOnly(window::kOptionTable[i]) ? 1 : 0;
        orderIn(g, boxes_[i]);
        if (notes_[i]) orderIn(g, notes_[i]);
    }
    orderIn(0, checksumLabel_);
    orderIn(0, checksumBox_);
    if (checksumNote_) orderIn(0, checksumNote_);
    orderIn(0, machineLabel_);
    orderIn(0, machineBox_);
    orderIn(0, machineFound_);
    label_ = Child(hwnd_, L"STATIC", Wide(window::text::kSampleLabel), SS_NOPREFIX | SS_PATHELLIPSIS, 0);
    preview_ = std::make_unique<PreviewView>(hwnd_, kCmdPreview, fontFamily_);
    preview_->copy = [this](const std::wstring& text) {
        if (desktop_.setClipboardText) desktop_.setClipboardText(hwnd_, text);
    };
    // Continues the main window's chain, so the preview comes after the second group.
    order(preview_->Handle());
    status_ = Child(hwnd_, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 0);
    // Shows the default options until settings are loaded, so that both lists have a selection
    // from the start.
    ShowOptions(Options{});
}

void MainWindow::BuildMenus() {
    using namespace window::text;
    menu_ = CreateMenu();
    fileMenu_ = CreatePopupMenu();
    recentMenu_ = CreatePopupMenu();
    AppendMenuW(fileMenu_, MF_STRING, kCmdOpen, WithShortcut(kOpenMenu, L"Ctrl+O").c_str());
    // This must stay the second entry, because ShowRecent greys it by position: a submenu has no
    // command id to find it by.
    AppendMenuW(fileMenu_, MF_POPUP, reinterpret_cast<UINT_PTR>(recentMenu_), Wide(kRecentMenu).c_str());
    AppendMenuW(fileMenu_, MF_STRING, kCmdExport, WithShortcut(kExportMenu, L"Ctrl+S").c_str());
    AppendMenuW(fileMenu_, MF_STRING, kCmdSavePicture, Wide(kSavePictureMenu).c_str());
    AppendMenuW(fileMenu_, MF_STRING, kCmdSaveText, WithShortcut(kSaveTextMenu, L"Ctrl+Shift+S").c_str());
    AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(fileMenu_, MF_STRING, kCmdQuit, WithShortcut(kQuitMenu, L"Ctrl+Q").c_str());
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu_), Wide(kFileMenu).c_str());
    const HMENU edit = CreatePopupMenu();
    for (const OutputRow& row : kOutputTable) {
        if (row.copyCaption.empty()) continue;
        // The kind is coded into the id, and Command subtracts kCmdCopyFirst to get it back. Rows
        // without a caption offer no copy entry.
        const UINT id = kCmdCopyFirst + UINT(row.kind);
        AppendMenuW(edit, MF_STRING, id,
                    row.kind == OutputKind::Text ? WithShortcut(row.copyCaption, L"Ctrl+Shift+C").c_str()
                                                 : Wide(row.copyCaption).c_str());
    }
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), Wide(kEditMenu).c_str());
    AppendMenuW(menu_, MF_STRING, kCmdAbout, Wide(kAboutMenu).c_str());
    // From here the window owns the menu with its submenus and destroys them with itself, so the
    // destructor leaves them alone.
    SetMenu(hwnd_, menu_);

    // Ctrl+S where saving is the habit, Ctrl+E for "export".
    ACCEL keys[] = {
        {FCONTROL | FVIRTKEY, 'O', WORD(kCmdOpen)},
        {FCONTROL | FVIRTKEY, 'S', WORD(kCmdExport)},
        {FCONTROL | FVIRTKEY, 'E', WORD(kCmdExport)},
        {FCONTROL | FSHIFT | FVIRTKEY, 'S', WORD(kCmdSaveText)},
        {FCONTROL | FSHIFT | FVIRTKEY, 'C', WORD(kCmdCopyFirst + int(OutputKind::Text))},
        {FCONTROL | FVIRTKEY, 'Q', WORD(kCmdQuit)},
        {FVIRTKEY, VK_F1, WORD(kCmdAbout)},
        // The label's letter: the dialog manager does not find it inside the
        // scrolling group, so the window's own table takes it.
        {FALT | FVIRTKEY, 'M', WORD(kCmdMachineLabel)},
    };
    // Windows copies the table, so the local array may go; the handle is released in the
    // destructor.
    accelerators_ = CreateAcceleratorTableW(keys, int(std::size(keys)));
}

void MainWindow::ApplyDpi(int dpi) {
    // Set first, because the font heights below are worked out from it.
    dpi_ = dpi;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW lf = metrics.lfMessageFont;
    // The system's font height is for the system's scale, so it is converted to this window's: -12
    // at 96 dpi becomes -18 at 144.
    lf.lfHeight = MulDiv(lf.lfHeight, dpi_, int(GetDpiForSystem()));
    if (uiFont_) DeleteObject(uiFont_);
    if (boldFont_) DeleteObject(boldFont_);
    uiFont_ = CreateFontIndirectW(&lf);
    lf.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirectW(&lf);
    // The enumeration also reaches controls nested in the groups, so one call covers the boxes and
    // lists too.
    EnumChildWindows(
        hwnd_,
        [](HWND w, LPARAM font) {
            SendMessageW(w, WM_SETFONT, WPARAM(font), FALSE);
            return TRUE;
        },
        LPARAM(uiFont_));
    if (logoFont_) DeleteObject(logoFont_);
    // The logo's letters in our font, one cell high, as the Qt window draws them.
    logoFont_ = CreateFontW(-Scaled(window::logo::kCell), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN,
                            fontFamily_.c_str());
    // Comes after the general font was sent to all children, as that would otherwise overwrite the
    // bold one.
    for (HWND box : boxes_) SendMessageW(box, WM_SETFONT, WPARAM(boldFont_), FALSE);
    SendMessageW(machineLabel_, WM_SETFONT, WPARAM(boldFont_), FALSE);
    SendMessageW(checksumLabel_, WM_SETFONT, WPARAM(boldFont_), FALSE);
    preview_->SetDpi(dpi_);
    // Last, since the labels are measured in the new bold font.
    Layout();
}

// Each group is laid out twice. The first run moves nothing and only adds up the rows, which gives
// the content heights needed to share out the room; the second places the controls at the scroll
// position then settled. The parts around the groups are placed in between, from top to bottom.
void MainWindow::Layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The status bar docks itself at the bottom when it gets this message, so its height can be
    // measured afterwards.
    SendMessageW(status_, WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(status_, &bar);
    const int statusHeight = bar.bottom - bar.top;
    const int line = Scaled(15), boxHeight = Scaled(20);
    int y = 0, shift = 0;
    bool move = false;
    // Here x, width and after are in 96-dpi units, while height and y are already pixels. At 144
    // dpi a box 30 pixels high with 10 after it moves y on by 30 + 15 = 45, whether or not
    // anything is moved.
    auto place = [&](HWND w, int x, int width, int height, int after) {
        if (move) MoveWindow(w, Scaled(x), y - shift, Scaled(width), height, FALSE);
        y += height + Scaled(after);
    };
    // Each group's rows in its own coordinates, moved up by its scrolling.
    auto layOutGroup = [&](int g) {
        y = 0;
        shift = groupScroll_[g];
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            // Keeps only the rows of this group; the same test chose the parent window when the
            // boxes were created, and the two must agree.
            if (ExportOnly(window::kOptionTable[i]) != (g == 1)) continue;
            // A box with a note has no gap below it, so the note reads as part of it; the gap of
            // 10 then follows the note.
            place(boxes_[i], 0, kColumnWidth, boxHeight, notes_[i] ? 0 : 10);
            if (notes_[i]) place(notes_[i], 16, kColumnWidth - 16, line * LineCount(window::kOptionTable[i].note), 10);
        }
        if (g == 0) {
            const int comboHeight = Scaled(23);
            // A label beside its drop-down list, sized to its text in this font.
            auto labelled = [&](HWND label, HWND box, const std::string& caption) {
                // The bold font has to be selected for the measurement, because a fresh context
                // does not carry the label's own.
                const HDC dc = GetDC(label);
                const HGDIOBJ old = SelectObject(dc, boldFont_);
                SIZE text{};
                std::wstring shown = Wide(caption);
                std::erase(shown, L'&');  // the mnemonic's mark takes no room
                GetTextExtentPoint32W(dc, shown.c_str(), int(shown.size()), &text);
                SelectObject(dc, old);
                ReleaseDC(label, dc);
                const int labelWidth = int(text.cx) + Scaled(2);
                if (move) {
                    // The label is centred on the closed list: at 96 dpi (23 - 15) / 2 puts it 4
                    // pixels lower.
                    MoveWindow(label, 0, y - shift + (comboHeight - line) / 2, labelWidth, line, FALSE);
                    // A drop-down list's height is that of the list opened.
                    MoveWindow(box, labelWidth + Scaled(6), y - shift, Scaled(160), Scaled(200), FALSE);
                }
                // Only the closed height counts for the rows below, not the 200 of the opened
                // list.
                y += comboHeight + Scaled(2);
            };
            labelled(checksumLabel_, checksumBox_, kChoiceTable[0].caption);
            if (checksumNote_) place(checksumNote_, 16, kColumnWidth - 16, line * LineCount(kChoiceTable[0].note), 10);
            else y += Scaled(8);
            labelled(machineLabel_, machineBox_, std::string(window::text::kMachineLabel));
            place(machineFound_, 16, kColumnWidth - 16, line, 16);
        }
        // The full height of the rows, whatever the scrolling, since shift affects only where
        // controls are put.
        groupContent_[g] = y;
    };
    layOutGroup(0);
    layOutGroup(1);

    // The fixed part of the column: the logo, the note and the open button.
    move = true;
    // The measuring run leaves the second group's scroll position here, which must not displace
    // the fixed controls.
    shift = 0;
    y = Scaled(16);
    place(logo_, 0, window::logo::kWidth, Scaled(window::logo::kHeight), 16);
    place(browseNote_, 11, kColumnWidth - 11, line, 6);
    place(openButton_, 33, 148, Scaled(43), 16);
    // The export button and its gap come between the groups, so their height is set aside now,
    // though the button is placed later.
    const int groupTop = y, exportBlock = Scaled(45 + 6);
    columnBottom_ = groupTop + groupContent_[0] + exportBlock + groupContent_[1];
    // Too low for all of it: the groups shrink, down to a few rows each, and scroll.
    const int room = std::max(0, int(client.bottom) - statusHeight - Scaled(4) - groupTop - exportBlock);
    int heights[2] = {groupContent_[0], groupContent_[1]};
    // The second group first gets a third of the room, the first group takes what is left, and
    // what it does not need goes back to the second. With contents 100 and 250 and room 300, the
    // second gets 100, the first 100, and the second then grows to 200. The least height holds
    // even when the room is smaller than that.
    if (heights[0] + heights[1] > room) {
        const int least = Scaled(kGroupMinimum);
        heights[1] = std::min(groupContent_[1], std::max(least, room / 3));
        heights[0] = std::min(groupContent_[0], std::max(least, room - heights[1]));
        heights[1] = std::min(groupContent_[1], std::max(heights[1], room - heights[0]));
    }
    const int scrollWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, UINT(dpi_));
    for (int g = 0; g < 2; ++g) {
        const bool scrolls = heights[g] < groupContent_[g];
        // A group that grew may have a position beyond its new end: content 300 now shown 200 high
        // turns 180 into 100. The upper limit is not negative, as a height is at most its content.
        groupScroll_[g] = std::clamp(groupScroll_[g], 0, groupContent_[g] - heights[g]);
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS};
        // The range includes its last value, hence one less than the content. When all of it fits,
        // the page is larger than the range and Windows hides the bar.
        info.nMax = std::max(0, groupContent_[g] - 1);
        info.nPage = UINT(heights[g]);
        info.nPos = groupScroll_[g];
        SetScrollInfo(groups_[g], SB_VERT, &info, TRUE);
        if (g == 1) {
            // The first group's run left its own scroll position in shift, and the button does not
            // scroll with it.
            shift = 0;
            place(exportButton_, 33, 148, Scaled(45), 6);
        }
        // A scrolling group is widened by its bar, so the rows keep their full width.
        MoveWindow(groups_[g], 0, y, Scaled(kColumnWidth) + (scrolls ? scrollWidth : 0), heights[g], TRUE);
        y += heights[g];
        // layOutGroup restarts y at 0 for the group's own coordinates, so the position in the
        // column is kept across it.
        const int keep = y;
        move = true;
        layOutGroup(g);
        y = keep;
        InvalidateRect(groups_[g], nullptr, TRUE);
    }

    const int left = Scaled(29 + kColumnWidth), top = Scaled(8);
    // The right side keeps a width of at least 200 units, even if that reaches past the window's
    // edge.
    const int right = std::max<int>(left + Scaled(200), client.right - Scaled(15));
    MoveWindow(label_, left, top, right - left, line + Scaled(3), FALSE);
    const int previewTop = top + line + Scaled(4);
    MoveWindow(preview_->Handle(), left, previewTop, right - left,
               std::max(Scaled(160), int(client.bottom) - statusHeight - Scaled(4) - previewTop), FALSE);
    // Most moves above ask for no repaint, so the window is drawn once, at the end.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT MainWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        // status_ is the last control BuildControls creates, so once it is set the others exist as
        // well.
        if (status_) Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {Scaled(kMinimumWidth), Scaled(kMinimumHeight)};
        return 0;
    }
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lp);
        // The new scale is applied before the window takes the suggested size, so the layout
        // caused by the resize already uses the new fonts and measures.
        ApplyDpi(HIWORD(wp));
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        // The first activation loads the program; a message box must not open inside this one.
        if (LOWORD(wp) != WA_INACTIVE) PostMessageW(hwnd_, kActivate, 0, 0);
        break;
    case WM_SHOWWINDOW:
        // Some shells start a window without activating it: the load must not wait for a click.
        if (wp) PostMessageW(hwnd_, kActivate, 0, 0);
        break;
    case kActivate:
        // This can arrive many times, as each activation and each showing posts it, so Activate
        // has to cope with being called again.
        logic_.Activate();
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wp), HIWORD(wp));
        return 0;
    case WM_INITMENUPOPUP:
        // The list is rebuilt just before it opens, so changes to the recent files need no menu
        // update of their own.
        if (reinterpret_cast<HMENU>(wp) == recentMenu_) FillRecentMenu();
        return 0;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wp));
        return 0;
    case WM_TIMER: {
        if (wp == kBlinkTimer) {
            BlinkLogo();
            return 0;
        }
        // Windows timers repeat, so stopping it here is what makes a task run once.
        KillTimer(hwnd_, wp);
        const auto it = tasks_.find(wp);
        if (it == tasks_.end()) return 0;
        // The task is moved out and its entry erased before it runs, because it may call RunLater
        // or open a dialog whose message loop comes back here while tasks_ is in use.
        const std::function<void()> task = std::move(it->second);
        tasks_.erase(it);
        task();
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd_, kBlinkTimer);
        // The window must still exist to be measured, and the place has to reach logic_ before the
        // settings are written. closing_ is set ahead of the save, so that a message shown by it
        // is not owned by the window being destroyed.
        RememberPlace();
        closing_ = true;
        logic_.SaveIniAtExit();
        if (endsApplication) PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Menu entries, shortcuts and controls all arrive here, told apart by id. Options, recent files
// and copy entries use ranges that start at a base id, and the offset is the index; the remaining
// ids are single commands.
void MainWindow::Command(int id, int notification) {
    if (id == kCmdMachine) {
        // The list also reports focus and opening, and only a changed selection may reach logic_.
        if (notification != CBN_SELCHANGE) return;
        const LRESULT at = SendMessageW(machineBox_, CB_GETCURSEL, 0, 0);
        if (at != CB_ERR) logic_.SetMachine(Machine(SendMessageW(machineBox_, CB_GETITEMDATA, WPARAM(at), 0)));
        ShowOptions(logic_.CurrentOptions());
        return;
    }
    if (id == kCmdChecksum) {
        if (notification != CBN_SELCHANGE) return;
        const LRESULT at = SendMessageW(checksumBox_, CB_GETCURSEL, 0, 0);
        if (at != CB_ERR)
            logic_.SetChoice(kChoiceTable[0].member, Checksum(SendMessageW(checksumBox_, CB_GETITEMDATA, WPARAM(at), 0)));
        ShowOptions(logic_.CurrentOptions());
        return;
    }
    if (id >= kCmdOptionFirst && id < kCmdOptionFirst + int(window::kOptionCount)) {
        const std::size_t i = std::size_t(id - kCmdOptionFirst);
        logic_.SetOption(window::kOptionTable[i].member, SendMessageW(boxes_[i], BM_GETCHECK, 0, 0) == BST_CHECKED);
        // The boxes are redrawn from what logic_ holds now and not from the click, so options that
        // depend on one another stay in step on screen.
        ShowOptions(logic_.CurrentOptions());
        return;
    }
    if (id >= kCmdRecentFirst && id < kCmdRecentFirst + window::RecentFiles::kMaxItems) {
        const auto& items = logic_.Recent().Items();
        const std::size_t i = std::size_t(id - kCmdRecentFirst);
        // A copy is passed, because items refers to a list inside logic_ that may change while the
        // file is opened. The bound check ignores an id beyond the present list.
        if (i < items.size()) logic_.OpenRecent(window::RecentItem(items[i]));
        return;
    }
    if (id >= kCmdCopyFirst && id < kCmdCopyFirst + int(kOutputTable.size())) {
        logic_.CopyOutput(OutputKind(id - kCmdCopyFirst));
        return;
    }
    switch (id) {
    case kCmdOpen: logic_.OpenPrgfile(); break;
    case kCmdExport: logic_.CreateHTML(); break;
    case kCmdSaveText: logic_.SaveListingAsText(); break;
    case kCmdSavePicture: logic_.SavePicture(); break;
    // Posted, so the window is not destroyed while this command is still being handled.
    case kCmdQuit: PostMessageW(hwnd_, WM_CLOSE, 0, 0); break;
    case kCmdMachineLabel: SetFocus(machineBox_); break;
    case kCmdAbout:
        if (desktop_.showAbout) desktop_.showAbout(hwnd_);
        break;
    default: break;
    }
}

void MainWindow::FillRecentMenu() {
    while (GetMenuItemCount(recentMenu_) > 0) DeleteMenu(recentMenu_, 0, MF_BYPOSITION);
    const auto& items = logic_.Recent().Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Numbered for the keyboard; an ampersand in a path is not a mnemonic.
        std::wstring caption = Wide(window::RecentCaption(items[i]));
        // The first entry for A&B.prg becomes "&1 A&&B.prg": the single ampersand marks the digit
        // as the key, and the doubled one is shown as one.
        std::wstring escaped = L"&" + std::to_wstring(i + 1) + L" ";
        for (wchar_t c : caption) escaped += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
        AppendMenuW(recentMenu_, MF_STRING, kCmdRecentFirst + UINT(i), escaped.c_str());
    }
}

void MainWindow::DropFiles(HDROP drop) {
    // Windows cannot refuse a drag here as Qt does: the layer takes the drop
    // and says why when it cannot open it.
    std::vector<std::string> files;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length asked for leaves out the terminator, so one more character is reserved for
        // the call and cut off again by the resize.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), UINT(path.size())));
        files.push_back(Utf8(path));
    }
    // Frees the drop's memory, so the names have to be copied out before it.
    DragFinish(drop);
    // A drop that comes while logic_ is busy is let go without a message.
    if (logic_.Busy()) return;
    // Handled once the drop is over: a message box must not keep the program
    // the file came from waiting for the drop to finish.
    RunLater(0, [this, files] { logic_.DropFiles(files); });
}

// ---- window::Face ---------------------------------------------------------------

std::optional<std::string> MainWindow::RunFileDialog(window::FileDialogSpec& dialog) {
    // A missing hook gives the same answer as a cancelled dialog.
    return desktop_.runFileDialog ? desktop_.runFileDialog(hwnd_, dialog) : std::nullopt;
}

void MainWindow::ShowMessage(const window::MessageBoxText& message) {
    // While the window goes, a box owned by it would go with it.
    if (desktop_.showMessage) desktop_.showMessage(closing_ ? nullptr : hwnd_, message);
}

std::optional<int> MainWindow::ChooseImageEntry(const Media& media, const Directory& directory,
                                                const std::vector<EntryVerdict>& verdicts) {
    std::vector<int> choosable;
    // An entry's number is its index in verdicts, and the picker compares that number with the one
    // on each directory line.
    for (std::size_t i = 0; i < verdicts.size(); ++i)
        if (verdicts[i].openable) choosable.push_back(int(i));
    return desktop_.chooseImageEntry ? desktop_.chooseImageEntry(hwnd_, media, directory, choosable) : std::nullopt;
}

void MainWindow::OpenInBrowser(const std::string& path) {
    if (!desktop_.openPage) return;
    // The failure is reported from the message loop once the present call has returned. Path and
    // reason are captured by value because both are gone by then.
    if (const std::optional<std::string> reason = desktop_.openPage(path))
        RunLater(0, [this, path, why = *reason] { logic_.BrowserFailed(path, why); });
}

void MainWindow::SetClipboardText(const std::string& text) {
    if (!desktop_.setClipboardText) return;
    // Windows' text on the clipboard ends its lines in CR LF; a snippet's
    // lines end so already, and must not gain a second CR.
    std::wstring crlf;
    wchar_t last = 0;
    // "a\nb\r\nc" becomes "a\r\nb\r\nc": a CR is added only where the character before the LF is
    // not one already.
    for (wchar_t c : Wide(text)) {
        if (c == L'\n' && last != L'\r') crlf += L'\r';
        crlf += c;
        last = c;
    }
    desktop_.setClipboardText(hwnd_, crlf);
}

void MainWindow::SetClipboardPicture(const std::string& png) {
    if (desktop_.setClipboardPicture) desktop_.setClipboardPicture(hwnd_, png);
}

// The task runs on this thread from WM_TIMER, so even a delay of 0 waits until the current message
// is finished. A negative delay counts as 0. The timers belong to the window, and tasks still
// waiting when it is destroyed do not run.
void MainWindow::RunLater(int ms, std::function<void()> task) {
    const UINT_PTR id = nextTask_++;
    tasks_.emplace(id, std::move(task));
    SetTimer(hwnd_, id, UINT(std::max(ms, 0)), nullptr);
}

void MainWindow::ClearPreview() { preview_->Clear(); }

void MainWindow::ShowListing(const Listing& listing, const window::PreviewSettings& settings) {
    // The wait cursor is set directly, because no cursor message is handled while the preview is
    // being built; the former one is put back afterwards.
    const HCURSOR old = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
    preview_->Show(listing, settings);
    SetCursor(old);
}

void MainWindow::SetPreviewScale(int scale, bool lineSpacing, bool rebuildFollows) {
    // The rows that follow come at the new scale; until then the old ones stay
    // (a preview emptied first would flash white).
    if (!rebuildFollows) preview_->SetScale(scale, lineSpacing, false);
}

void MainWindow::SetRowSpacing(int scale, bool lineSpacing) { preview_->SetScale(scale, lineSpacing, false); }

window::PreviewPlace MainWindow::PreviewTop() const { return preview_->Top(); }

void MainWindow::ShowPreviewAt(window::PreviewPlace place) { preview_->ShowAt(place); }

void MainWindow::ShowProgramLabel(const std::string& text) { SetWindowTextW(label_, Wide(text).c_str()); }

void MainWindow::ShowTitle(const std::string& title) { SetWindowTextW(hwnd_, Wide(title).c_str()); }

void MainWindow::ShowStatus(const std::string& text) {
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void MainWindow::SetOpenEnabled(bool enabled) {
    EnableWindow(openButton_, enabled);
    // The button and the menu entry must change together. Greying the entry also stops its
    // shortcut, as Windows sends no command for a disabled menu item.
    EnableMenuItem(fileMenu_, kCmdOpen, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::ShowRecent(const window::RecentFiles& recent) {
    // The recent files submenu is at position 1, behind the entry for opening.
    EnableMenuItem(fileMenu_, 1, MF_BYPOSITION | (recent.Items().empty() ? MF_GRAYED : MF_ENABLED));
}

void MainWindow::ShowOptions(const Options& options) {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const bool on = options.*(window::kOptionTable[i].member);
        // Setting a check mark by message sends no click notification, so showing the options does
        // not lead back into Command.
        SendMessageW(boxes_[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        // A page that carries its font needs no copy beside it.
        if (window::kOptionTable[i].member == &Options::copyWoff) EnableWindow(boxes_[i], !options.singleFile);
    }
    // The item is found by its stored value. Selecting it by message reports no change either, and
    // if no item matches, the previous selection stays.
    for (int i = 0; i < int(SendMessageW(checksumBox_, CB_GETCOUNT, 0, 0)); ++i)
        if (Checksum(SendMessageW(checksumBox_, CB_GETITEMDATA, WPARAM(i), 0)) == options.*kChoiceTable[0].member)
            SendMessageW(checksumBox_, CB_SETCURSEL, WPARAM(i), 0);
    const int count = int(SendMessageW(machineBox_, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (Machine(SendMessageW(machineBox_, CB_GETITEMDATA, WPARAM(i), 0)) == options.machine)
            SendMessageW(machineBox_, CB_SETCURSEL, WPARAM(i), 0);
}

void MainWindow::ShowMachine(const std::string& text) { SetWindowTextW(machineFound_, Wide(text).c_str()); }

}  // namespace listavo::win32
