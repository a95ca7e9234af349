#include "main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "machine/machine.h"
#include "messages.h"
#include "product.h"
#include "wide.h"
#include "window_object.h"

namespace listavo::win32 {

namespace {

constexpr UINT kActivate = WM_APP + 1;
constexpr int kColumnWidth = 280;  // the option column, in 96-dpi pixels
constexpr int kMinimumWidth = 600, kMinimumHeight = 400;

// A row's effect decides where its box goes: the options that change the
// preview above the export button, those that only the export reads below it.
bool ExportOnly(const window::OptionRow& row) { return row.rebuild == window::Rebuild::Nothing; }

int LineCount(const char* text) { return text ? 1 + int(std::count(text, text + strlen(text), '\n')) : 0; }

std::wstring WithShortcut(std::string_view caption, const wchar_t* keys) {
    return Wide(caption) + L"\t" + keys;
}

HWND Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id) {
    return CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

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

void MainWindow::Register(HINSTANCE instance) {
    RegisterWindowClass(instance, kClassName, Proc, 32512 /* IDC_ARROW */, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        LoadIconW(instance, MAKEINTRESOURCEW(1)));
    PreviewView::Register(instance);
}

MainWindow::MainWindow(HINSTANCE instance, Desktop desktop, std::wstring fontFamily, std::vector<std::string> params,
                       std::string settingsPath)
    : instance_(instance),
      desktop_(std::move(desktop)),
      fontFamily_(std::move(fontFamily)),
      logic_(*this, std::move(params), std::move(settingsPath)) {
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kClassName, Wide(product::kTitle).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 1008, 700, nullptr,
                            nullptr, instance, this);
    dpi_ = int(GetDpiForWindow(hwnd_));
    if (dpi_ <= 0) dpi_ = 96;
    BuildControls();
    BuildMenus();
    ApplyDpi(dpi_);
    // The design size, at this screen's scale, tall enough for the whole
    // option column where the work area has room for it.
    RECT work{}, bar{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(status_, &bar);
    const window::FrameMargins f = Frame();
    const int column = columnBottom_ + Scaled(8) + (bar.bottom - bar.top) + f.top + f.bottom;
    const int width = std::min<int>(Scaled(1008), work.right - work.left);
    const int height = std::min<int>(std::max(Scaled(700), column), work.bottom - work.top);
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);

    logic_.LoadIni();
    RestorePlace();
    logic_.ApplyFontSize();
}

window::FrameMargins MainWindow::Frame() const {
    // Computed rather than measured, so that a maximized or minimized window
    // reports the same inside as the normal one it restores to.
    RECT r{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&r, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)) & ~(WS_MAXIMIZE | WS_MINIMIZE), TRUE,
                             DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), UINT(dpi_));
    return {-r.left, -r.top, r.right, r.bottom};
}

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
    if (GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &info))
        OffsetRect(&outer, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
    const window::FrameMargins f = Frame();
    const bool maximized = IsZoomed(hwnd_) || (IsIconic(hwnd_) && (placement.flags & WPF_RESTORETOMAXIMIZED));
    logic_.RememberPlace({{outer.left + f.left, outer.top + f.top, outer.right - outer.left - f.left - f.right,
                           outer.bottom - outer.top - f.top - f.bottom},
                          maximized});
}

MainWindow::~MainWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    if (uiFont_) DeleteObject(uiFont_);
    if (boldFont_) DeleteObject(boldFont_);
    for (HICON icon : icons_) DestroyIcon(icon);
}

LRESULT CALLBACK MainWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    MainWindow* self = WindowObject<MainWindow>(hwnd, msg, lp);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCCREATE) self->hwnd_ = hwnd;
    const LRESULT result = self->Handle(msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

void MainWindow::BuildControls() {
    browseNote_ = Child(hwnd_, L"STATIC", Wide(window::text::kBrowseNote), SS_NOPREFIX, 0);
    openButton_ = Child(hwnd_, L"BUTTON", Wide(window::text::kOpenButton), BS_PUSHBUTTON | WS_TABSTOP, kCmdOpen);
    for (std::size_t i = 0; i < window::kOptionCount; ++i) {
        const window::OptionRow& row = window::kOptionTable[i];
        boxes_.push_back(Child(hwnd_, L"BUTTON", Wide(row.caption), BS_AUTOCHECKBOX | WS_TABSTOP,
                               kCmdOptionFirst + int(i)));
        notes_.push_back(row.note ? Child(hwnd_, L"STATIC", Wide(row.note), SS_NOPREFIX, 0) : nullptr);
    }
    // The label's mnemonic reaches the box, which follows it in the tab order.
    machineLabel_ = Child(hwnd_, L"STATIC", Wide(window::text::kMachineLabel), 0, 0);
    machineBox_ = Child(hwnd_, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kCmdMachine);
    for (const MachineInfo& m : Machines()) {
        const LRESULT at = SendMessageW(machineBox_, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(Wide(window::text::MachineChoice(m.machine)).c_str()));
        SendMessageW(machineBox_, CB_SETITEMDATA, WPARAM(at), LPARAM(m.machine));
    }
    machineFound_ = Child(hwnd_, L"STATIC", L"", SS_NOPREFIX, 0);
    exportButton_ = Child(hwnd_, L"BUTTON", Wide(window::text::kExportButton), BS_PUSHBUTTON | WS_TABSTOP, kCmdExport);
    // The pictures the Qt window shows on them: the system's own for opening and saving.
    const std::pair<HWND, SHSTOCKICONID> pictures[] = {{openButton_, SIID_FOLDEROPEN}, {exportButton_, SIID_DRIVE35}};
    for (const auto& [button, id] : pictures) {
        SHSTOCKICONINFO info{};
        info.cbSize = sizeof info;
        if (SUCCEEDED(SHGetStockIconInfo(id, SHGSI_ICON | SHGSI_LARGEICON, &info))) {
            icons_.push_back(info.hIcon);
            SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(info.hIcon));
        }
    }
    // Tab goes down the column as it reads: the export button after the preview's options.
    HWND after = openButton_;
    auto order = [&](HWND w) {
        SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = w;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < boxes_.size(); ++i)
            if (ExportOnly(window::kOptionTable[i]) == (pass == 1)) order(boxes_[i]);
        if (pass == 0) {
            order(machineLabel_);
            order(machineBox_);
            order(exportButton_);
        }
    }
    label_ = Child(hwnd_, L"STATIC", Wide(window::text::kSampleLabel), SS_NOPREFIX | SS_PATHELLIPSIS, 0);
    preview_ = std::make_unique<PreviewView>(hwnd_, kCmdPreview, fontFamily_);
    preview_->copy = [this](const std::wstring& text) {
        if (desktop_.setClipboardText) desktop_.setClipboardText(hwnd_, text);
    };
    order(preview_->Handle());
    status_ = Child(hwnd_, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 0);
    ShowOptions(Options{});
}

void MainWindow::BuildMenus() {
    using namespace window::text;
    menu_ = CreateMenu();
    fileMenu_ = CreatePopupMenu();
    recentMenu_ = CreatePopupMenu();
    AppendMenuW(fileMenu_, MF_STRING, kCmdOpen, WithShortcut(kOpenMenu, L"Ctrl+O").c_str());
    AppendMenuW(fileMenu_, MF_POPUP, reinterpret_cast<UINT_PTR>(recentMenu_), Wide(kRecentMenu).c_str());
    AppendMenuW(fileMenu_, MF_STRING, kCmdExport, WithShortcut(kExportMenu, L"Ctrl+S").c_str());
    AppendMenuW(fileMenu_, MF_STRING, kCmdSavePicture, Wide(kSavePictureMenu).c_str());
    AppendMenuW(fileMenu_, MF_STRING, kCmdSaveText, WithShortcut(kSaveTextMenu, L"Ctrl+Shift+S").c_str());
    AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(fileMenu_, MF_STRING, kCmdQuit, WithShortcut(kQuitMenu, L"Ctrl+Q").c_str());
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu_), Wide(kFileMenu).c_str());
    const HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, kCmdCopyText, WithShortcut(kCopyTextMenu, L"Ctrl+Shift+C").c_str());
    AppendMenuW(edit, MF_STRING, kCmdCopySnippet, Wide(kCopySnippetMenu).c_str());
    AppendMenuW(edit, MF_STRING, kCmdCopyPicture, Wide(kCopyPictureMenu).c_str());
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), Wide(kEditMenu).c_str());
    AppendMenuW(menu_, MF_STRING, kCmdAbout, Wide(kAboutMenu).c_str());
    SetMenu(hwnd_, menu_);

    // Ctrl+S where saving is the habit, Ctrl+E for "export".
    ACCEL keys[] = {
        {FCONTROL | FVIRTKEY, 'O', WORD(kCmdOpen)},
        {FCONTROL | FVIRTKEY, 'S', WORD(kCmdExport)},
        {FCONTROL | FVIRTKEY, 'E', WORD(kCmdExport)},
        {FCONTROL | FSHIFT | FVIRTKEY, 'S', WORD(kCmdSaveText)},
        {FCONTROL | FSHIFT | FVIRTKEY, 'C', WORD(kCmdCopyText)},
        {FCONTROL | FVIRTKEY, 'Q', WORD(kCmdQuit)},
        {FVIRTKEY, VK_F1, WORD(kCmdAbout)},
    };
    accelerators_ = CreateAcceleratorTableW(keys, int(std::size(keys)));
}

void MainWindow::ApplyDpi(int dpi) {
    dpi_ = dpi;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW lf = metrics.lfMessageFont;
    lf.lfHeight = MulDiv(lf.lfHeight, dpi_, int(GetDpiForSystem()));
    if (uiFont_) DeleteObject(uiFont_);
    if (boldFont_) DeleteObject(boldFont_);
    uiFont_ = CreateFontIndirectW(&lf);
    lf.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirectW(&lf);
    for (HWND w = GetWindow(hwnd_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        SendMessageW(w, WM_SETFONT, WPARAM(uiFont_), FALSE);
    for (HWND box : boxes_) SendMessageW(box, WM_SETFONT, WPARAM(boldFont_), FALSE);
    SendMessageW(machineLabel_, WM_SETFONT, WPARAM(boldFont_), FALSE);
    preview_->SetDpi(dpi_);
    Layout();
}

void MainWindow::Layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    SendMessageW(status_, WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(status_, &bar);
    const int statusHeight = bar.bottom - bar.top;
    const int line = Scaled(15), boxHeight = Scaled(20);
    int y = Scaled(16);
    auto place = [&](HWND w, int x, int width, int height, int after) {
        MoveWindow(w, Scaled(x), y, Scaled(width), height, FALSE);
        y += height + Scaled(after);
    };
    place(browseNote_, 11, kColumnWidth - 11, line, 6);
    place(openButton_, 33, 148, Scaled(43), 16);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (ExportOnly(window::kOptionTable[i]) != (pass == 1)) continue;
            place(boxes_[i], 0, kColumnWidth, boxHeight, notes_[i] ? 0 : 10);
            if (notes_[i]) place(notes_[i], 16, kColumnWidth - 16, line * LineCount(window::kOptionTable[i].note), 10);
        }
        if (pass == 0) {
            // The label beside the box, sized to its text in this font.
            const HDC dc = GetDC(machineLabel_);
            const HGDIOBJ old = SelectObject(dc, boldFont_);
            SIZE text{};
            std::wstring caption = Wide(window::text::kMachineLabel);
            std::erase(caption, L'&');  // the mnemonic's mark takes no room
            GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &text);
            SelectObject(dc, old);
            ReleaseDC(machineLabel_, dc);
            const int comboHeight = Scaled(23), labelWidth = int(text.cx) + Scaled(2);
            MoveWindow(machineLabel_, 0, y + (comboHeight - line) / 2, labelWidth, line, FALSE);
            // A drop-down list's height is that of the list opened.
            MoveWindow(machineBox_, labelWidth + Scaled(6), y, Scaled(160), Scaled(200), FALSE);
            y += comboHeight + Scaled(2);
            place(machineFound_, 16, kColumnWidth - 16, line, 16);
            place(exportButton_, 33, 148, Scaled(45), 6);
        }
    }
    columnBottom_ = y;
    const int left = Scaled(29 + kColumnWidth), top = Scaled(8);
    const int right = std::max<int>(left + Scaled(200), client.right - Scaled(15));
    MoveWindow(label_, left, top, right - left, line + Scaled(3), FALSE);
    const int previewTop = top + line + Scaled(4);
    MoveWindow(preview_->Handle(), left, previewTop, right - left,
               std::max(Scaled(160), int(client.bottom) - statusHeight - Scaled(4) - previewTop), FALSE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT MainWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        if (status_) Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {Scaled(kMinimumWidth), Scaled(kMinimumHeight)};
        return 0;
    }
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lp);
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
        logic_.Activate();
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wp), HIWORD(wp));
        return 0;
    case WM_INITMENUPOPUP:
        if (reinterpret_cast<HMENU>(wp) == recentMenu_) FillRecentMenu();
        return 0;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wp));
        return 0;
    case WM_TIMER: {
        KillTimer(hwnd_, wp);
        const auto it = tasks_.find(wp);
        if (it == tasks_.end()) return 0;
        const std::function<void()> task = std::move(it->second);
        tasks_.erase(it);
        task();
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        RememberPlace();
        logic_.SaveIni();
        if (endsApplication) PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void MainWindow::Command(int id, int notification) {
    if (id == kCmdMachine) {
        if (notification != CBN_SELCHANGE) return;
        const LRESULT at = SendMessageW(machineBox_, CB_GETCURSEL, 0, 0);
        if (at != CB_ERR) logic_.SetMachine(Machine(SendMessageW(machineBox_, CB_GETITEMDATA, WPARAM(at), 0)));
        ShowOptions(logic_.CurrentOptions());
        return;
    }
    if (id >= kCmdOptionFirst && id < kCmdOptionFirst + int(window::kOptionCount)) {
        const std::size_t i = std::size_t(id - kCmdOptionFirst);
        logic_.SetOption(window::kOptionTable[i].member, SendMessageW(boxes_[i], BM_GETCHECK, 0, 0) == BST_CHECKED);
        ShowOptions(logic_.CurrentOptions());
        return;
    }
    if (id >= kCmdRecentFirst && id < kCmdRecentFirst + window::RecentFiles::kMaxItems) {
        const auto& items = logic_.Recent().Items();
        const std::size_t i = std::size_t(id - kCmdRecentFirst);
        if (i < items.size()) logic_.OpenRecent(window::RecentItem(items[i]));
        return;
    }
    switch (id) {
    case kCmdOpen: logic_.OpenPrgfile(); break;
    case kCmdExport: logic_.CreateHTML(); break;
    case kCmdSaveText: logic_.SaveListingAsText(); break;
    case kCmdCopyText: logic_.CopyListingAsText(); break;
    case kCmdSavePicture: logic_.SavePicture(); break;
    case kCmdCopySnippet: logic_.CopySnippet(); break;
    case kCmdCopyPicture: logic_.CopyPicture(); break;
    case kCmdQuit: PostMessageW(hwnd_, WM_CLOSE, 0, 0); break;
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
        std::wstring escaped = L"&" + std::to_wstring(i + 1) + L" ";
        for (wchar_t c : caption) escaped += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
        AppendMenuW(recentMenu_, MF_STRING, kCmdRecentFirst + UINT(i), escaped.c_str());
    }
}

void MainWindow::DropFiles(HDROP drop) {
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(DragQueryFileW(drop, 0, path.data(), UINT(path.size())));
    }
    DragFinish(drop);
    const std::string file = Utf8(path);
    if (file.empty() || logic_.Busy() || !window::Behaviour::IsDroppable(file)) return;
    // Loaded once the drop is over: a message box must not keep the program
    // the file came from waiting for the drop to finish.
    RunLater(0, [this, file] { logic_.LoadDroppedFile(file); });
}

// ---- window::Face ---------------------------------------------------------------

std::optional<std::string> MainWindow::RunFileDialog(window::FileDialogSpec& dialog) {
    return desktop_.runFileDialog ? desktop_.runFileDialog(hwnd_, dialog) : std::nullopt;
}

void MainWindow::ShowMessage(const window::MessageBoxText& message) {
    if (desktop_.showMessage) desktop_.showMessage(hwnd_, message);
}

std::optional<int> MainWindow::ChooseImageEntry(const Media& media, const Directory& directory,
                                                const std::vector<int>& choosable) {
    return desktop_.chooseImageEntry ? desktop_.chooseImageEntry(hwnd_, media, directory, choosable) : std::nullopt;
}

void MainWindow::OpenInBrowser(const std::string& path) {
    if (!desktop_.openPage) return;
    if (const std::optional<std::string> reason = desktop_.openPage(path))
        RunLater(0, [this, path, why = *reason] { logic_.BrowserFailed(path, why); });
}

void MainWindow::SetClipboardText(const std::string& text) {
    if (!desktop_.setClipboardText) return;
    // Windows' text on the clipboard ends its lines in CR LF.
    std::wstring crlf;
    for (wchar_t c : Wide(text)) {
        if (c == L'\n') crlf += L'\r';
        crlf += c;
    }
    desktop_.setClipboardText(hwnd_, crlf);
}

void MainWindow::SetClipboardPicture(const std::string& png) {
    if (desktop_.setClipboardPicture) desktop_.setClipboardPicture(hwnd_, png);
}

void MainWindow::RunLater(int ms, std::function<void()> task) {
    const UINT_PTR id = nextTask_++;
    tasks_.emplace(id, std::move(task));
    SetTimer(hwnd_, id, UINT(std::max(ms, 0)), nullptr);
}

void MainWindow::ClearPreview() { preview_->Clear(); }

void MainWindow::ShowListing(const Listing& listing, const window::PreviewSettings& settings) {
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
    EnableMenuItem(fileMenu_, kCmdOpen, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::ShowRecent(const window::RecentFiles& recent) {
    EnableMenuItem(fileMenu_, 1, MF_BYPOSITION | (recent.Items().empty() ? MF_GRAYED : MF_ENABLED));
}

void MainWindow::ShowOptions(const Options& options) {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const bool on = options.*(window::kOptionTable[i].member);
        SendMessageW(boxes_[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        // A page that carries its font needs no copy beside it.
        if (window::kOptionTable[i].member == &Options::copyWoff) EnableWindow(boxes_[i], !options.singleFile);
    }
    const int count = int(SendMessageW(machineBox_, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (Machine(SendMessageW(machineBox_, CB_GETITEMDATA, WPARAM(i), 0)) == options.machine)
            SendMessageW(machineBox_, CB_SETCURSEL, WPARAM(i), 0);
}

void MainWindow::ShowMachine(const std::string& text) { SetWindowTextW(machineFound_, Wide(text).c_str()); }

}  // namespace listavo::win32
