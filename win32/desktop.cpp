/*
 * Carries out the modal and outward-reaching work of the main window: file dialogs, message boxes,
 * the browser, the clipboard, the about window and the disk picker. Default binds these free
 * functions to the hooks of a Desktop, and the window calls them through it. The about window and
 * the picker follow one pattern: an object on the stack is handed to CreateWindowExW, the controls
 * are added, and RunModal pumps messages until WM_DESTROY sets the object's done flag. That object
 * must therefore stay alive until RunModal returns, and a result is read from it only afterwards.
 */
#include "desktop.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>

#include "image/program_image.h"
#include "media/directory_lines.h"
#include "png_dib.h"
#include "product.h"
#include "wide.h"
#include "window_object.h"

namespace listavo::win32 {

namespace {

// "Caption (*.a;*.b)\0*.a;*.b\0...\0" as the common dialogs take it.
std::wstring FilterText(const std::vector<window::DialogFilter>& filters) {
    // A filter with caption "Programs" and patterns *.prg and *.p00 becomes "Programs
    // (*.prg;*.p00)", a zero, "*.prg;*.p00" and a zero. The extra zero after the last filter ends
    // the whole list, so the string must be built by length and not treated as ending at its first
    // zero.
    std::wstring out;
    for (const window::DialogFilter& f : filters) {
        std::wstring patterns;
        for (const std::string& p : f.patterns) patterns += (patterns.empty() ? L"" : L";") + Wide(p == "*" ? "*.*" : p);
        out += Wide(f.caption) + L" (" + patterns + L")";
        out += L'\0';
        out += patterns;
        out += L'\0';
    }
    out += L'\0';
    return out;
}

std::optional<std::string> RunFileDialog(HWND owner, window::FileDialogSpec& spec) {
    std::wstring file = Wide(spec.fileName);
    // The dialog writes the chosen path back into this buffer, so it starts with the proposed name
    // and is padded with zeros to at least 32768 characters.
    file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
    // The structure below only points at these strings, so they are named variables that live
    // until the dialog has returned.
    const std::wstring filter = FilterText(spec.filters), dir = Wide(spec.initialDir),
                       title = Wide(spec.title), suffix = Wide(spec.defaultSuffix);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    // Windows counts filters from 1 and chosenFilter counts from 0: 2 is passed as 3, and a
    // negative value selects the first filter.
    ofn.nFilterIndex = DWORD(std::max(spec.chosenFilter, 0) + 1);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    const bool open = spec.mode == window::FileDialogSpec::Mode::Open;
    if (open) ofn.Flags |= OFN_FILEMUSTEXIST;
    else ofn.Flags |= OFN_OVERWRITEPROMPT;
    // Cancelling and failing both give an empty result, and chosenFilter then keeps its old value.
    if (!(open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn))) return std::nullopt;
    if (ofn.nFilterIndex > 0) spec.chosenFilter = int(ofn.nFilterIndex) - 1;
    // Going through c_str() ends the path at its first zero; the string object itself still has
    // the buffer's full length.
    return Utf8(file.c_str());
}

void ShowMessage(HWND owner, const window::MessageBoxText& m) {
    MessageBoxW(owner, Wide(m.text).c_str(), Wide(m.caption).c_str(),
                MB_OK | (m.error ? MB_ICONERROR : MB_ICONINFORMATION));
}

std::optional<std::string> OpenPage(const std::string& path) {
    const INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32. The return type is a handle only in
    // name, hence the cast to an integer.
    if (result > 32) return std::nullopt;
    wchar_t* text = nullptr;
    const DWORD error = GetLastError();
    // With the allocate flag, Windows creates the text buffer and stores its address in text,
    // which is why a pointer to the pointer is passed and LocalFree follows.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Without a system text the reason is a number. A system text usually ends in a full stop and
    // a line break, which are trimmed so that the caller can put it inside a sentence: "Access is
    // denied." with CR LF becomes "Access is denied".
    std::string reason = text ? Utf8(text) : "error " + std::to_string(error ? error : DWORD(result));
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
    return reason;
}

// The clipboard must be open; it owns the memory once it has taken it.
void PutOnClipboard(UINT format, const void* data, std::size_t bytes) {
    // The clipboard accepts only movable global memory, which has to be locked to get an address
    // for the copy and unlocked before it is handed over.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return;
    void* p = GlobalLock(memory);
    if (!p) {
        GlobalFree(memory);
        return;
    }
    memcpy(p, data, bytes);
    GlobalUnlock(memory);
    // Ownership passes only on success; after a refusal the block is still ours to free.
    if (!SetClipboardData(format, memory)) GlobalFree(memory);
}

void SetClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    // The size is in bytes and includes the terminator that this format needs: two characters take
    // 6 bytes.
    PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    CloseClipboard();
}

// Image programs and browsers take a picture pasted under the registered
// name "PNG"; the bitmap beside it serves those that know only the system's.
void SetClipboardPng(HWND owner, const std::string& png) {
    const UINT format = RegisterClipboardFormatW(L"PNG");
    // The bitmap is made before the clipboard is opened, so other programs are not locked out
    // during the conversion. Without a bitmap the PNG is still offered alone.
    const std::optional<std::string> dib = DibOfPng(png);
    if (!OpenClipboard(owner)) return;
    // Emptying gives the clipboard to the owner window and must happen once, before both formats:
    // a second call would discard the PNG already placed.
    EmptyClipboard();
    if (format) PutOnClipboard(format, png.data(), png.size());
    if (dib) PutOnClipboard(CF_DIB, dib->data(), dib->size());
    CloseClipboard();
}

// ---- Modal windows of our own ---------------------------------------------------

// Centres `dialog` over its owner, shows it and runs its messages until `done`:
// the owner takes no input meanwhile. A quit request is passed on.
void RunModal(HWND owner, HWND dialog, const bool& done, HWND focus) {
    RECT o{}, d{};
    if (owner) GetWindowRect(owner, &o);
    GetWindowRect(dialog, &d);
    // Half the difference of the sizes is added to the owner's corner: an owner from 100 to 1108
    // and a dialog 460 wide give 100 + (1008 - 460) / 2 = 374.
    SetWindowPos(dialog, nullptr, o.left + ((o.right - o.left) - (d.right - d.left)) / 2,
                 o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (owner) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(focus);
    MSG msg{};
    bool quit = false;
    while (!done) {
        // Zero means WM_QUIT and a negative value an error; waiting on after either could hang the
        // loop.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        // This handles Tab, Enter and Escape for the dialog. Enter and Escape come back as
        // WM_COMMAND with IDOK or IDCANCEL, which the window procedures rely on.
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (owner) {
        // The dialog is normally destroyed by now, while its owner was still disabled, so Windows
        // may have activated some other window. The owner must be enabled first and then made
        // active again.
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    if (quit) {
        if (IsWindow(dialog)) DestroyWindow(dialog);
        // The WM_QUIT was consumed here, so it is posted again with its exit code; otherwise the
        // outer message loop would run on.
        PostQuitMessage(int(msg.wParam));
    }
}

// The rest of a modal window's messages: closing it ends it, and its end
// ends the modal loop.
LRESULT ModalMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool* done) {
    // Both modal window procedures fall through to this. DestroyWindow sends WM_DESTROY before it
    // returns, so every way of closing ends at the same flag. The pointer is null for messages
    // that have no object attached yet.
    if (msg == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_DESTROY && done) *done = true;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND Control(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, RECT r, int id = 0) {
    // For a child window the menu parameter carries the control's id, which comes back in the low
    // word of WM_COMMAND.
    const HWND w = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(w, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return w;
}

// ---- The about window ---------------------------------------------------------------

struct About {
    // RunModal watches this through a reference, so it must be the same object the window was
    // created with and not a copy.
    bool done = false;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        About* self = WindowObject<About>(hwnd, msg, lp);
        switch (msg) {
        case WM_NOTIFY: {
            const auto* link = reinterpret_cast<const NMLINK*>(lp);
            // A link is followed by mouse (NM_CLICK) or by keyboard (NM_RETURN).
            if (link->hdr.code == NM_CLICK || link->hdr.code == NM_RETURN)
                ShellExecuteW(nullptr, L"open", link->item.szUrl, nullptr, nullptr, SW_SHOWNORMAL);
            return 0;
        }
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) DestroyWindow(hwnd);
            return 0;
        default:
            return ModalMessage(hwnd, msg, wp, lp, self ? &self->done : nullptr);
        }
    }
};

std::wstring LinkText(std::string_view url, std::string_view shown) {
    // Without an address the text is shown plain, so an entry whose address is not set has no dead
    // link.
    if (url.empty()) return Wide(shown);
    return L"<a href=\"" + Wide(url) + L"\">" + Wide(shown) + L"</a>";
}

void ShowAbout(HWND owner) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The static runs the registration on the first call only, as a class name can be registered
    // just once per process.
    static const ATOM registered = RegisterWindowClass(instance, L"ListavoAbout", About::Proc, 32512 /* IDC_ARROW */,
                                                       reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    (void)registered;
    const int dpi = owner ? int(GetDpiForWindow(owner)) : 96;
    // Sizes are written for 96 dpi: 12 becomes 18 at 144 dpi.
    auto scaled = [dpi](int px) { return MulDiv(px, dpi, 96); };
    About about;
    // The window is created hidden at 0, 0; RunModal centres it before it is shown, so it does not
    // jump.
    const HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, L"ListavoAbout",
                                      (L"About " + Wide(product::kTitle)).c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                      0, 0, scaled(460), scaled(300), owner, nullptr, instance, &about);
    if (!hwnd) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const int pad = scaled(12), labelW = scaled(110), row = scaled(40);
    int y = pad;
    Control(hwnd, L"STATIC", Wide(product::kTitle), SS_NOPREFIX, {pad, y, client.right - pad, y + scaled(20)});
    y += scaled(32);
    const std::string mail = product::kAuthorMail.empty() ? "" : "mailto:" + std::string(product::kAuthorMail);
    const std::pair<const wchar_t*, std::wstring> entries[] = {
        {L"Download from:", Wide(product::kDownloadSiteName) + L"\n" + LinkText(product::kDownloadUrl, product::kDownloadUrl)},
        {L"Written by:", Wide(product::kAuthorName) + L"\n" + LinkText(mail, product::kAuthorMail)},
        {L"C64 font used:", Wide(product::kFontName) + L"\n" + LinkText(product::kFontUrl, product::kFontUrl)},
        {L"Title logo:", L"Drawn by " + Wide(product::kName) + L" itself\nin its own PETSCII font"},
    };
    for (const auto& [caption, text] : entries) {
        Control(hwnd, L"STATIC", caption, SS_NOPREFIX, {pad, y, pad + labelW, y + row});
        Control(hwnd, WC_LINK, text, WS_TABSTOP, {pad + labelW, y, client.right - pad, y + row});
        y += row + scaled(6);
    }
    const HWND close = Control(hwnd, L"BUTTON", L"Close", WS_TABSTOP | BS_DEFPUSHBUTTON,
                               {client.right - pad - scaled(90), client.bottom - pad - scaled(26), client.right - pad,
                                client.bottom - pad},
                               IDOK);
    RunModal(owner, hwnd, about.done, close);
}

// ---- The disk picker: a modal window with the image's directory --------------

// The list's id must be none of the buttons': its own notifications (focus,
// selection) would otherwise count as a click on Open.
constexpr int kPickList = 100, kPickOpen = IDOK, kPickCancel = IDCANCEL;

struct Picker {
    // Runs parallel to the list box: item i of the list belongs to element i here, so a line must
    // be added to both.
    std::vector<int> entryOfItem;  // -1 for header, footer and entries that cannot be loaded
    // Stays empty unless Choose accepts a line, so Cancel, Escape and the close button all return
    // no entry.
    std::optional<int> chosen;
    bool done = false;
    HWND list = nullptr;
    HFONT font = nullptr;

    void Choose(HWND hwnd) {
        const LRESULT item = SendMessageW(list, LB_GETCURSEL, 0, 0);
        // With nothing selected the list answers -1. That and a line marked -1 leave the picker
        // open, so a double click on the header does nothing.
        if (item < 0 || std::size_t(item) >= entryOfItem.size() || entryOfItem[std::size_t(item)] < 0) return;
        chosen = entryOfItem[std::size_t(item)];
        DestroyWindow(hwnd);
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        Picker* self = WindowObject<Picker>(hwnd, msg, lp);
        switch (msg) {
        case WM_COMMAND:
            // A double click on a line counts as Open; the list reports it only because it is
            // created with LBS_NOTIFY.
            if (LOWORD(wp) == kPickOpen || (LOWORD(wp) == kPickList && HIWORD(wp) == LBN_DBLCLK)) self->Choose(hwnd);
            if (LOWORD(wp) == kPickCancel) DestroyWindow(hwnd);
            return 0;
        default:
            return ModalMessage(hwnd, msg, wp, lp, self ? &self->done : nullptr);
        }
    }
};

std::optional<int> ChooseImageEntry(HWND owner, const Media& media, const Directory& directory,
                                    const std::vector<int>& choosable, const std::wstring& fontFamily) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM registered = RegisterWindowClass(instance, L"ListavoPicker", Picker::Proc, 32512 /* IDC_ARROW */,
                                                       reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    (void)registered;
    const int dpi = owner ? int(GetDpiForWindow(owner)) : 96;
    auto scaled = [dpi](int px) { return MulDiv(px, dpi, 96); };
    Picker picker;
    const HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, L"ListavoPicker",
                                      Wide(media.name).c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                      CW_USEDEFAULT, scaled(520), scaled(420), owner, nullptr, instance, &picker);
    if (!hwnd) return std::nullopt;  // nothing to wait for: no window could be made
    RECT client{};
    GetClientRect(hwnd, &client);
    const int pad = scaled(8), buttonW = scaled(90), buttonH = scaled(26);
    picker.list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                  pad, pad, client.right - 2 * pad, client.bottom - 3 * pad - buttonH, hwnd,
                                  reinterpret_cast<HMENU>(INT_PTR(kPickList)), instance, nullptr);
    // The directory in our font, as the machine lists it.
    picker.font = CreateFontW(-scaled(16), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                              CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, fontFamily.c_str());
    SendMessageW(picker.list, WM_SETFONT, WPARAM(picker.font), FALSE);
    int first = -1;
    for (const DirectoryLine& line : DirectoryLines(directory)) {
        SendMessageW(picker.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(DirectoryLineText(line)).c_str()));
        // With entries -1, 0, 1, -1 on the lines and only entry 1 choosable, the items map to -1,
        // -1, 1, -1 and the selection starts on item 2.
        const bool ok = line.entry >= 0 && std::find(choosable.begin(), choosable.end(), line.entry) != choosable.end();
        picker.entryOfItem.push_back(ok ? line.entry : -1);
        if (ok && first < 0) first = int(picker.entryOfItem.size()) - 1;
    }
    // If no line can be chosen, first is still -1, which clears the selection, and the Open button
    // is disabled below.
    SendMessageW(picker.list, LB_SETCURSEL, WPARAM(first), 0);
    const HWND open = CreateWindowExW(0, L"BUTTON", L"&Open", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                      client.right - 2 * (buttonW + pad), client.bottom - pad - buttonH, buttonW,
                                      buttonH, hwnd, reinterpret_cast<HMENU>(INT_PTR(kPickOpen)), instance, nullptr);
    const HWND cancel = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                        client.right - buttonW - pad, client.bottom - pad - buttonH, buttonW, buttonH,
                                        hwnd, reinterpret_cast<HMENU>(INT_PTR(kPickCancel)), instance, nullptr);
    // A window that was not given a font answers null, so the buttons then take the system's
    // default one.
    const HFONT ui = reinterpret_cast<HFONT>(owner ? SendMessageW(owner, WM_GETFONT, 0, 0) : 0);
    for (HWND b : {open, cancel}) SendMessageW(b, WM_SETFONT, WPARAM(ui ? ui : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    EnableWindow(open, first >= 0);

    RunModal(owner, hwnd, picker.done, picker.list);
    // A control does not own its font, so it is deleted here, after RunModal has seen the list's
    // window go.
    DeleteObject(picker.font);
    return picker.chosen;
}

}  // namespace

Desktop Desktop::Default(std::wstring fontFamily) {
    Desktop d;
    d.runFileDialog = RunFileDialog;
    d.showMessage = ShowMessage;
    // The family name is captured by value, so the hook stays usable after this function's
    // argument is gone.
    d.chooseImageEntry = [fontFamily](HWND owner, const Media& media, const Directory& directory,
                                      const std::vector<int>& choosable) {
        return ChooseImageEntry(owner, media, directory, choosable, fontFamily);
    };
    d.showAbout = ShowAbout;
    d.openPage = OpenPage;
    d.setClipboardText = SetClipboard;
    d.setClipboardPicture = SetClipboardPng;
    return d;
}

}  // namespace listavo::win32
