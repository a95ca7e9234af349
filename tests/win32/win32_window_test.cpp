// The native window driven through its messages, with every modal and
// outside effect replaced: what it shows must be the layer's rows, drawn in
// our font's glyphs, and what it writes the converter's bytes.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <deque>
#include <fstream>
#include <memory>

#include "app_setup.h"
#include "embedded_assets.h"
#include "main_window.h"
#include "media/media_image.h"
#include "media_writer.h"
#include "listing/checksum.h"
#include "logo_picture.h"
#include "messages.h"
#include "option_table.h"
#include "parity.h"
#include "preview_metrics.h"
#include "shell.h"
#include "temp_dir.h"
#include "test_programs.h"
#include "wide.h"

namespace {

using namespace listavo;
using namespace listavo::win32;
namespace fs = std::filesystem;

// Registered on first use and kept until the process ends, so the windows opened by the tests
// share one registration.
const RegisteredFont& Font() {
    static const RegisteredFont font;
    return font;
}

void Write(const fs::path& p, const testprg::Bytes& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

testprg::Bytes Sample() {
    const auto s = assets::SampleProgram();
    return {s.begin(), s.end()};
}

// Holds one window at a time with the outside world replaced: the queues answer its dialogs, and
// the other members record what it asked for. A test fills `answers` before the command that opens
// the dialog, then looks at the records. The settings file lies in the test's own folder, so it
// outlives a window but not the test.
class Win32WindowTest : public testprg::TempDirTest {
protected:
    static void SetUpTestSuite() {
        // Runs once for the suite, before the first window: the link class is needed for the links
        // in the about window, and MainWindow's own class has to exist before one is made.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
        InitCommonControlsEx(&controls);
        MainWindow::Register(GetModuleHandleW(nullptr));
    }
    // The window goes first, because closing it writes the settings file into the folder that is
    // then removed.
    void TearDown() override {
        window.reset();
        TempDirTest::TearDown();
    }

    // Makes a window over the test's settings file. Calling it again after window.reset() is how
    // the tests restart the program: the new window reads what the old one saved.
    void Open(std::vector<std::string> params = {}) {
        Desktop d;
        d.runFileDialog = [this](HWND, window::FileDialogSpec& spec) -> std::optional<std::string> {
            // The filter is set before the spec is recorded, so `dialogs` shows the type as left
            // chosen. With no answer queued the dialog counts as cancelled.
            if (!filterAnswers.empty()) {
                spec.chosenFilter = filterAnswers.front();
                filterAnswers.pop_front();
            }
            dialogs.push_back(spec);
            if (answers.empty()) return std::nullopt;
            const std::string a = answers.front();
            answers.pop_front();
            return a;
        };
        d.showMessage = [this](HWND, const window::MessageBoxText& m) { messages.push_back(m.text); };
        // Stands in for the picker by taking the first entry that may be chosen, and counts how
        // often it was asked.
        d.chooseImageEntry = [this](HWND, const Media&, const Directory&,
                                    const std::vector<int>& choosable) -> std::optional<int> {
            ++pickerShown;
            if (choosable.empty()) return std::nullopt;
            return choosable.front();
        };
        d.showAbout = [this](HWND) { ++aboutShown; };
        d.openPage = [this](const std::string& p) -> std::optional<std::string> {
            opened.push_back(p);
            return std::nullopt;
        };
        d.setClipboardText = [this](HWND, const std::wstring& t) { clipboard.push_back(t); };
        d.setClipboardPicture = [this](HWND, const std::string& png) { pictures.push_back(png); };
        window = std::make_unique<MainWindow>(GetModuleHandleW(nullptr), d, Font().Family(), std::move(params),
                                              (dir_ / "listavo.ini").string());
        window->endsApplication = false;
        // Shown without taking the focus, and in its normal size even when the settings say
        // maximized.
        ShowWindow(window->Handle(), SW_SHOWNOACTIVATE);
        Pump();
    }

    // Runs the window's messages (and its timers) for a while.
    void Pump(int ms = 150) {
        // Goes round at least once and keeps going past the time given while the logic is busy.
        // Pump(0) thus handles what is waiting and lets a running job finish, without a fixed
        // delay.
        const DWORD end = GetTickCount() + DWORD(ms);
        MSG msg;
        do {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(5);
        } while (GetTickCount() < end || window->Logic().Busy());
    }

    void Command(int id) {
        // SendMessage returns when the command has been handled; the Pump after it is for what the
        // command posted or started on a timer.
        SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        Pump();
    }

    void OpenFile(const fs::path& p) {
        // Queued first, since the dialog is asked for while the command runs.
        answers.push_back(p.string());
        Command(kCmdOpen);
    }

    // With Ctrl held, as the preview reads the keyboard's state.
    void CtrlKey(WPARAM key) {
        // A sent message does not change the thread's key table, so Ctrl is put there by hand:
        // 0x80 is the bit for a key held down. It is cleared again afterwards, or later keys would
        // count as Ctrl combinations.
        BYTE state[256]{};
        GetKeyboardState(state);
        state[VK_CONTROL] = 0x80;
        SetKeyboardState(state);
        SendMessageW(window->Preview().Handle(), WM_KEYDOWN, key, 0);
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
    }

    int Dpi() const { return int(GetDpiForWindow(window->Handle())); }

    // The preview holds the layer's lines and breaks them into the layer's rows.
    void ExpectLayersRows() {
        // Works out afresh, from the logic's listing and settings, what the preview should hold,
        // and compares text, runs, pixel sizes and row starts. A failed ASSERT leaves this helper
        // only; the calling test goes on.
        const window::Behaviour& logic = window->Logic();
        const window::PreviewSettings settings = logic.CurrentPreviewSettings();
        const window::PreviewStyler styler(settings, &logic.CurrentListing());
        const PreviewView& preview = window->Preview();
        ASSERT_EQ(preview.Lines().size(), logic.CurrentListing().size());
        for (std::size_t i = 0; i < preview.Lines().size(); ++i) {
            const window::PreviewLine want = styler.Line(logic.CurrentListing()[i], i);
            ASSERT_EQ(preview.Lines()[i].text, want.text) << "line " << i;
            ASSERT_EQ(preview.Lines()[i].runs.size(), want.runs.size()) << "line " << i;
            for (std::size_t r = 0; r < want.runs.size(); ++r)
                ASSERT_EQ(preview.Lines()[i].runs[r].title, want.runs[r].title) << "line " << i;
        }
        const window::PreviewMetrics m = window::MetricsOf(settings);
        // The layer's sizes are for 96 dpi: 16 pixels there are 24 at 144 dpi.
        EXPECT_EQ(preview.CellPixels(), MulDiv(m.cellPixels, Dpi(), 96));
        EXPECT_EQ(preview.RowPixels(), MulDiv(m.rowPixels, Dpi(), 96));
        EXPECT_EQ(preview.IndentPixels(), MulDiv(m.hangingIndentPixels, Dpi(), 96));

        RECT client{};
        GetClientRect(preview.Handle(), &client);
        // Widths are in 64ths of a pixel, so a cell of 16 pixels is 1024.
        const std::int64_t cell = std::int64_t(preview.CellPixels()) * 64;
        const int room = client.right - 2 * preview.MarginPixels();
        // The first row of a line has the whole room between the margins, the rows after it lose
        // the hanging indent. Both widths are 0 when line breaks are off.
        const std::int64_t first = settings.lineBreak ? std::int64_t(room) * 64 : 0;
        const std::int64_t rest = settings.lineBreak ? std::int64_t(room - preview.IndentPixels()) * 64 : 0;
        std::u16string all;
        // Joined by paragraph separators, with none after the last line, so that paragraph p of
        // the index is line p of the preview.
        for (std::size_t i = 0; i < preview.Lines().size(); ++i) all += (i ? u"\u2029" : u"") + preview.Lines()[i].text;
        window::RowIndex want;
        // Each character gets the same width, as in the preview's grid of cells.
        want.Build(all, u'\u2029', first, rest, 0, 0, [cell](char16_t) { return cell; });
        EXPECT_EQ(preview.Rows().RowCount(), want.RowCount());
        // Equal row totals could hide two lines that break differently, so the first row of each
        // line is compared as well.
        for (int p = 0; p < want.ParagraphCount(); ++p) ASSERT_EQ(preview.Rows().FirstRowOf(p), want.FirstRowOf(p));
    }

    std::unique_ptr<MainWindow> window;
    std::deque<std::string> answers;
    std::deque<int> filterAnswers;  // the type left chosen in each dialog in turn
    std::vector<window::FileDialogSpec> dialogs;
    std::vector<std::string> messages, opened;
    std::vector<std::wstring> clipboard;
    std::vector<std::string> pictures;
    int pickerShown = 0, aboutShown = 0;
};

TEST_F(Win32WindowTest, StartsWithTheSampleAndEachOptionRedrawsAsTheLayerSays) {
    ASSERT_FALSE(Font().Family().empty()) << "the font did not register from memory";
    Open();
    ASSERT_TRUE(window->Logic().ProgramLoaded());
    // GetWindowTextW gives the length without the closing zero, and the resize cuts the buffer
    // down to it.
    EXPECT_EQ(Utf8([&] {
                  std::wstring t(256, L'\0');
                  t.resize(GetWindowTextW(window->Handle(), t.data(), int(t.size())));
                  return t;
              }()),
              window::text::WindowTitle(window->Logic().ProgramName()));
    ExpectLayersRows();
    // Every row of the table has its box, and a click on it is the layer's option change.
    for (std::size_t i = 0; i < window::kOptionCount; ++i) {
        const window::OptionRow& row = window::kOptionTable[i];
        const bool before = window->Logic().CurrentOptions().*row.member;
        if (!IsWindowEnabled(window->OptionBox(i))) continue;  // the font copy, while the page carries its font
        // The boxes are not set back, so each option is tried on top of those changed before it.
        SendMessageW(window->OptionBox(i), BM_CLICK, 0, 0);
        Pump();
        EXPECT_NE(window->Logic().CurrentOptions().*row.member, before) << row.name;
        // The option and the box's mark have to turn over together; either one alone would pass
        // just half of this.
        EXPECT_EQ(SendMessageW(window->OptionBox(i), BM_GETCHECK, 0, 0) == BST_CHECKED, !before) << row.name;
        SCOPED_TRACE(row.name);
        ExpectLayersRows();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(Win32WindowTest, RowsBreakAtTheWidthAWindowHadWhileBreaksWereOff) {
    Open();
    ASSERT_TRUE(window->Logic().CurrentOptions().lineBreak);
    // OptionRowOf refers to a row inside the table, so its distance from the table's start is the
    // row's index, which is also the index of its box.
    const std::size_t breaks = std::size_t(&window::OptionRowOf(&Options::lineBreak) - window::kOptionTable.data());
    RECT was{};
    GetWindowRect(window->Handle(), &was);
    const auto resize = [&](int width) {
        SetWindowPos(window->Handle(), nullptr, 0, 0, width, was.bottom - was.top, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    };
    // Breaks off, a narrower window, breaks on again, then the first width back.
    SendMessageW(window->OptionBox(breaks), BM_CLICK, 0, 0);
    Pump();
    // The width changes while no rows are being broken, so switching breaks on again must use the
    // present width, not the one from before.
    resize(was.right - was.left - 200);
    SendMessageW(window->OptionBox(breaks), BM_CLICK, 0, 0);
    Pump();
    ExpectLayersRows();
    // Back at the first width, rows kept from the narrow window would show up here.
    resize(was.right - was.left);
    ExpectLayersRows();
}

TEST_F(Win32WindowTest, LoadsEachKindOfInputAndKeepsItInOpenRecent) {
    Write(dir_ / "prog.prg", Sample());
    testprg::DiskWriter disk(testprg::DiskWriter::Kind::D64, "DISK");
    disk.AddFile("HELLO", Sample());
    Write(dir_ / "disk.d64", disk.bytes());
    std::ofstream(dir_ / "list.txt") << "10 PRINT \"TEXT\"\n20 GOTO 10\n";
    Open();
    // `picker` is how many times the picker must be asked. A disk asks once even when it holds a
    // single program.
    struct Case {
        const char* file;
        int picker;
    } cases[] = {{"prog.prg", 0}, {"disk.d64", 1}, {"list.txt", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int pickerBefore = pickerShown;
        OpenFile(dir_ / c.file);
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.back());
        EXPECT_EQ(pickerShown - pickerBefore, c.picker);
        EXPECT_NE(window->Logic().LoadedFrom().find(c.file), std::string::npos);
        ExpectLayersRows();
    }
    // The first menu's second item is the submenu of recent files.
    const HMENU recent = GetSubMenu(GetSubMenu(GetMenu(window->Handle()), 0), 1);
    // Sent by hand, because no menu is really opened here and this message is the window's cue to
    // bring the list up to date.
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, WPARAM(recent), 1);
    EXPECT_EQ(GetMenuItemCount(recent), 3);
    Command(kCmdRecentFirst + 2);  // the oldest: the program
    EXPECT_NE(window->Logic().LoadedFrom().find("prog.prg"), std::string::npos);
}

// The real picker is modal: a timer answers it from inside its own message loop.
TEST_F(Win32WindowTest, ThePickerChoosesAProgramAndTheAboutWindowCloses) {
    testprg::DiskWriter disk(testprg::DiskWriter::Kind::D64, "DISK");
    disk.AddFile("DATA", {1, 2, 3}, 0x81);  // a SEQ file: listed, but not to be chosen
    disk.AddFile("HELLO", Sample());
    Write(dir_ / "disk.d64", disk.bytes());
    Open();
    // The real desktop functions, not the recording ones the window was opened with.
    const Desktop real = Desktop::Default(Font().Family());
    std::optional<int> chosen;
    // A timer without a window calls its function from whichever message loop is running, here the
    // picker's own. It fires again every 300 ms, so a picker that is slow to appear is still
    // answered.
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        if (const HWND picker = FindWindowW(L"ListavoPicker", nullptr))
            PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const MediaFile file = ReadMediaFile((dir_ / "disk.d64").string());
    ASSERT_TRUE(file.media);
    const Directory directory = ReadDirectory(*file.media);
    // Only entry 1 may be chosen; entry 0 is the SEQ file.
    chosen = real.chooseImageEntry(window->Handle(), *file.media, directory, {1});
    KillTimer(nullptr, timer);
    EXPECT_EQ(chosen, 1);  // the first entry that may be chosen, preselected
    // A modal window disables its owner, which has to be usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));

    // Two programs: the picker stays until the user answers, and the second can be chosen.
    testprg::DiskWriter two(testprg::DiskWriter::Kind::D64, "TWO");
    two.AddFile("FIRST", Sample());
    two.AddFile("SECOND", Sample());
    Write(dir_ / "two.d64", two.bytes());
    const MediaFile twoFile = ReadMediaFile((dir_ / "two.d64").string());
    ASSERT_TRUE(twoFile.media);
    const Directory twoDirectory = ReadDirectory(*twoFile.media);
    // Static because a timer function has to be a plain function pointer, and a lambda turns into
    // one only when it captures nothing.
    static int step;
    static std::vector<std::string> answers;
    const auto answer = [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND picker = FindWindowW(L"ListavoPicker", nullptr);
        // One step for each tick. Until the picker is there no step is used up, so none gets lost.
        if (!picker || step >= int(answers.size())) return;
        const HWND list = FindWindowExW(picker, nullptr, L"LISTBOX", nullptr);
        const std::string a = answers[std::size_t(step++)];
        // Keys go through the picker's own loop, as typed ones would.
        auto key = [&](WPARAM vk) {
            // The lParam holds a repeat count of 1; on release the two top bits say that the key
            // was down and is now going up.
            PostMessageW(list, WM_KEYDOWN, vk, 1);
            PostMessageW(list, WM_KEYUP, vk, 0xC0000001);
        };
        if (a == "down") key(VK_DOWN);
        if (a == "enter") key(VK_RETURN);
        if (a == "escape") key(VK_ESCAPE);
        if (a == "double-click last") {
            // The last row is the free-block count, so the last program is the row before it.
            const LRESULT last = SendMessageW(list, LB_GETCOUNT, 0, 0) - 1;
            RECT item{};
            SendMessageW(list, LB_GETITEMRECT, WPARAM(last - 1), reinterpret_cast<LPARAM>(&item));  // above "blocks free"
            // The order Windows itself sends for a double click: down, up, double click, up. The
            // point lies a few pixels inside the row.
            PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 4, item.top + 2));
            PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 4, item.top + 2));
            PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(item.left + 4, item.top + 2));
            PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 4, item.top + 2));
        }
    };
    struct Case {
        // The result is the entry's index in the directory. Moving down from the preselected 0
        // gives 1, and Escape gives nothing even after a move.
        std::vector<std::string> steps;
        std::optional<int> chosen;
    } cases[] = {
        {{"down", "enter"}, 1},
        {{"double-click last"}, 1},
        {{"enter"}, 0},
        {{"down", "escape"}, std::nullopt},
    };
    for (const Case& c : cases) {
        step = 0;
        answers = c.steps;
        const UINT_PTR keys = SetTimer(nullptr, 0, 200, answer);
        // Does not return until the picker has closed, so the timer's answers are what lets the
        // test go on.
        const std::optional<int> got = real.chooseImageEntry(window->Handle(), *twoFile.media, twoDirectory, {0, 1});
        KillTimer(nullptr, keys);
        EXPECT_EQ(got, c.chosen) << testing::PrintToString(c.steps);
        // An early close would leave steps over, even if the entry returned happened to be right.
        EXPECT_EQ(step, int(c.steps.size())) << "the picker closed before it was answered";
    }

    // The about window closes by its button the same way.
    static int linksSeen;
    linksSeen = 0;
    const UINT_PTR closer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND about = FindWindowW(L"ListavoAbout", nullptr);
        if (!about) return;
        int links = 0;
        // Walks the about window's direct children and counts those of the link class. The count
        // is stored before the window is told to close, since its children go with it.
        for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[32]{};
            GetClassNameW(c, cls, 32);
            links += std::wstring(cls) == WC_LINK;
        }
        linksSeen = links;
        PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    real.showAbout(window->Handle());
    KillTimer(nullptr, closer);
    EXPECT_EQ(linksSeen, 4);
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));
}

TEST_F(Win32WindowTest, TakesOneDroppedFileAndRefusesOthersSayingWhy) {
    Write(dir_ / "dropped.prg", Sample());
    Write(dir_ / "shot.png", {0x89, 'P', 'N', 'G'});
    Open();
    auto drop = [this](std::vector<fs::path> files) {
        std::wstring names;
        // A dropped list is names that each end in a zero, followed by one more zero for the list.
        for (const fs::path& f : files) names += Wide(f.string()) + L'\0';
        // The extra character is that last zero. It is not copied below, but the memory comes
        // zeroed.
        const std::size_t bytes = sizeof(DROPFILES) + (names.size() + 1) * sizeof(wchar_t);
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        auto* d = static_cast<DROPFILES*>(GlobalLock(memory));
        // The names start right after the structure; the offset is counted from its beginning.
        d->pFiles = sizeof(DROPFILES);
        d->fWide = TRUE;
        memcpy(reinterpret_cast<char*>(d) + sizeof(DROPFILES), names.c_str(), names.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        SendMessageW(window->Handle(), WM_DROPFILES, WPARAM(memory), 0);  // the window frees it
        Pump();
    };
    drop({dir_ / "shot.png"});
    drop({dir_ / "dropped.prg", dir_ / "dropped.prg"});
    // The messages come in the order of the drops. Two files at once are refused even though each
    // could be opened alone.
    EXPECT_EQ(messages, (std::vector<std::string>{window::text::CannotOpenDropped((dir_ / "shot.png").string()),
                                                  std::string(window::text::kDropOneFile)}));
    EXPECT_TRUE(window->Logic().LoadedFrom().empty());  // the sample stays
    EXPECT_TRUE(window->Logic().ProgramLoaded());
    messages.clear();
    drop({dir_ / "dropped.prg"});
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(window->Logic().LoadedFrom().find("dropped.prg"), std::string::npos);
    ExpectLayersRows();
}

TEST_F(Win32WindowTest, TheTitleLogoBlinksAndOpensAbout) {
    Open();
    const HWND logo = window->TitleLogo();
    ASSERT_TRUE(logo);
    RECT r{};
    GetClientRect(logo, &r);
    EXPECT_EQ(r.right, MulDiv(window::logo::kWidth, Dpi(), 96));
    EXPECT_EQ(r.bottom, MulDiv(window::logo::kHeight, Dpi(), 96));
    // The cursor's cell, drawn green or field grey by turns.
    auto cursorPixel = [&] {
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        // Made from the screen's DC, because a bitmap compatible with a fresh memory DC would be
        // monochrome.
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        // Has the logo draw itself into the bitmap, so a window lying over it on the screen cannot
        // spoil the pixel.
        SendMessageW(logo, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
        // Whole-number scale, 1 at 96 dpi and 2 at 192. The 8 added to both places aims inside the
        // cursor's cell, away from its edge.
        const int k = Dpi() / 96;
        const COLORREF c = GetPixel(dc, (window::logo::kBorder + window::logo::kTextLeft + 8) * k,
                                    (window::logo::kBorder + window::logo::kTextTop + window::logo::kCell +
                                     window::logo::kCursorGap + 8) * k);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one is put back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return c;
    };
    const COLORREF green = RGB(0x1E, 0x8C, 0x32), field = RGB(0xD6, 0xD6, 0xD6);
    std::vector<COLORREF> seen;
    for (int i = 0; i < 3; ++i) {
        // Read right before drawing with no messages handled in between, so the blink timer cannot
        // turn the cursor over between the two.
        const bool shown = window->LogoCursorShown();
        seen.push_back(cursorPixel());
        EXPECT_EQ(seen.back(), shown ? green : field);
        // A little longer than one blink, so that the three samples catch both colours.
        Pump(window::logo::kBlinkMs + 20);
    }
    EXPECT_NE(std::count(seen.begin(), seen.end(), green), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), field), 0);
    SendMessageW(logo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageW(logo, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    Pump();
    EXPECT_EQ(aboutShown, 1);
}

TEST_F(Win32WindowTest, OnALowWindowTheOptionsScrollAndTabShowsEachBoxItReaches) {
    Open();
    RECT bar{};
    // The lowest size comes last, because the scroll check after the loop relies on the window
    // still having it.
    for (const SIZE size : {SIZE{1366, 768}, SIZE{1024, 768}, SIZE{800, 520}}) {
        SCOPED_TRACE(size.cy);
        SetWindowPos(window->Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        Pump(50);
        GetWindowRect(window->StatusBar(), &bar);
        RECT exportButton{};
        GetWindowRect(window->ExportButton(), &exportButton);
        EXPECT_LE(exportButton.bottom, bar.top);  // the command buttons stay in view
        // Tab from the open button through every box: each one reached lies wholly in view.
        SetFocus(window->OpenButton());
        int reached = 0;
        // The limit ends the walk if the focus never gets back to the open button or on to the
        // preview.
        for (int i = 0; i < 40; ++i) {
            // A Tab message made by hand: IsDialogMessage moves the focus at once, with no key
            // going through the queue.
            MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
            IsDialogMessageW(window->Handle(), &tab);
            const HWND focus = GetFocus();
            if (focus == window->Preview().Handle() || focus == window->OpenButton()) break;
            const HWND group = GetParent(focus);
            // Controls outside the two groups are passed over and not counted.
            if (group != window->OptionGroup(0) && group != window->OptionGroup(1)) continue;
            RECT box{}, shown{};
            GetWindowRect(focus, &box);
            GetWindowRect(group, &shown);
            // The box must lie inside its group's visible part, and above the status bar too,
            // since the group itself might reach below it.
            EXPECT_TRUE(box.top >= shown.top && box.bottom <= shown.bottom && box.bottom <= bar.top)
                << "box " << reached << " at " << box.top << ".." << box.bottom << ", group " << shown.top << ".."
                << shown.bottom;
            ++reached;
        }
        EXPECT_EQ(reached, int(window::kOptionCount + kChoiceTable.size()) + 1);  // every box, each list, the machine
    }
    // At the smallest, a group scrolls by the wheel too.
    const HWND group = window->OptionGroup(0);
    SCROLLINFO info{sizeof info, SIF_ALL};
    GetScrollInfo(group, SB_VERT, &info);
    // nMax is the last position, so nMax + 1 is the height of the content: more than a page means
    // there is something to scroll.
    EXPECT_GT(info.nMax + 1, int(info.nPage));
}

TEST_F(Win32WindowTest, AltMReachesTheMachineBox) {
    Open();
    SetFocus(window->OpenButton());
    // As the program's loop takes keys: the window's table first.
    MSG alt{window->OpenButton(), WM_SYSKEYDOWN, 'M', LPARAM(1) << 29, 0, {}};
    BYTE state[256]{};
    GetKeyboardState(state);
    state[VK_MENU] = 0x80;
    SetKeyboardState(state);
    // The dialog handling, which finds a control by its underlined letter, gets the key only when
    // the accelerator table does not take it.
    if (!TranslateAcceleratorW(window->Handle(), window->Accelerators(), &alt)) IsDialogMessageW(window->Handle(), &alt);
    state[VK_MENU] = 0;
    SetKeyboardState(state);
    EXPECT_EQ(GetFocus(), window->MachineBox());
}

TEST_F(Win32WindowTest, ASettingsFileThatCannotBeWrittenIsReportedAtExit) {
    // An ordinary file where the settings path below needs a folder, so that file cannot be
    // created.
    Write(dir_ / "plain", {'x'});
    Open();
    window.reset();
    Desktop d;
    d.showMessage = [this](HWND, const window::MessageBoxText& m) { messages.push_back(m.text); };
    const std::string ini = (dir_ / "plain" / "listavo.ini").string();
    window = std::make_unique<MainWindow>(GetModuleHandleW(nullptr), d, Font().Family(), std::vector<std::string>{}, ini);
    window->endsApplication = false;
    const std::size_t lower = std::size_t(&window::OptionRowOf(&Options::lowerCase) - window::kOptionTable.data());
    // Changes a setting, so that there is something to save when the window closes.
    SendMessageW(window->OptionBox(lower), BM_CLICK, 0, 0);
    window.reset();
    EXPECT_EQ(messages, std::vector<std::string>{window::text::SettingsNotSaved(ini)});
    // Written with CR LF where it can be.
    Open();
    SendMessageW(window->OptionBox(lower), BM_CLICK, 0, 0);
    window.reset();
    const std::string written = testprg::Slurp(dir_ / "listavo.ini");
    EXPECT_NE(written.find("\r\n"), std::string::npos);
    // The first line feed stands right after the first carriage return, so no bare one comes
    // before it.
    EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1);
}

TEST_F(Win32WindowTest, DrawsEveryCellInTheFontsGlyphs) {
    Open();
    const PreviewView& preview = window->Preview();
    RECT r{};
    GetClientRect(preview.Handle(), &r);
    BITMAPINFO info{};
    // The negative height puts the top row first, so pixel (px, py) is at py * width + px. At 32
    // bits a pixel the rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, dib);
    SendMessageW(preview.Handle(), WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
    // GDI may still hold drawing calls back; they must be done before the bits are read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    const auto glyphs = assets::GlyphBitmaps();
    const int cell = preview.CellPixels(), pitch = preview.RowPixels(), margin = preview.MarginPixels();
    ASSERT_EQ(cell % 8, 0) << "glyph pixels of whole screen pixels need a 96-dpi screen";
    const int k = cell / 8;  // screen pixels per glyph pixel; each is looked at in its middle
    int checked = 0, wrong = 0;
    for (std::size_t line = 0; line < preview.Lines().size(); ++line) {
        // Only a line's first row is looked at: cells beyond the right edge are skipped, so rows
        // it breaks into play no part.
        const int y0 = margin + preview.Rows().FirstRowOf(int(line)) * pitch;
        const std::u16string& text = preview.Lines()[line].text;
        if (y0 + cell > r.bottom) break;
        for (std::size_t col = 0; col < text.size(); ++col) {
            const int x0 = margin + int(col) * cell;
            const char16_t c = text[col];
            if (x0 + cell > r.right || c < 0xEE00 || c > 0xEFFF) continue;
            // Codes in 0xEE00 name glyphs 0 to 127, those in 0xEF00 glyphs 128 to 255, and bit 7
            // means reversed. 0xEF81 is glyph 129, reversed.
            const std::size_t glyph = ((c >> 8) == 0xEF ? 128 : 0) + (c & 0x7F);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // The glyph's top bit is its leftmost pixel. Comparing with the reverse bit
                    // turns the pixel over: a set bit in a reversed cell should be paper.
                    const bool set = ((glyphs[glyph * 8 + std::size_t(y)] >> (7 - x)) & 1) != ((c & 0x80) != 0);
                    const int px = x0 + x * k + k / 2, py = y0 + y * k + k / 2;
                    // Whatever is not white counts as ink, so the text's colour does not matter.
                    // The mask drops the fourth byte, which holds no colour.
                    const bool inked = (pixels[py * r.right + px] & 0xFFFFFF) != 0xFFFFFF;
                    wrong += set != inked;
                }
            }
            ++checked;
        }
    }
    // The DC goes first, which frees the bitmap still selected into it so that it can be deleted.
    DeleteDC(dc);
    DeleteObject(dib);
    // Without this, a preview with no glyphs on view would pass with nothing checked.
    EXPECT_GT(checked, 20);
    EXPECT_EQ(wrong, 0) << "of " << checked << " cells";
}

TEST_F(Win32WindowTest, ExportsTheConvertersBytes) {
    Write(dir_ / "prog.prg", Sample());
    // The path is given as a start parameter, so the program loads without the file dialog and the
    // one answer queued below is for the export.
    Open({(dir_ / "prog.prg").string()});
    Pump();
    answers.push_back((dir_ / "window.html").string());
    Command(kCmdExport);
    const std::string page = testprg::Slurp(dir_ / "window.html");
    ASSERT_FALSE(page.empty()) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(opened.size(), 1u);
    wchar_t status[1024]{};
    SendMessageW(window->StatusBar(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
    EXPECT_EQ(std::wstring(status).rfind(L"Wrote ", 0), 0u) << Utf8(status);
    const char* cli = std::getenv("LISTAVO_CLI");
    // The checks before this need no converter; only the comparison of bytes is skipped.
    if (!cli) GTEST_SKIP() << "LISTAVO_CLI names no converter to compare with";
    // The outer quotes are cmd.exe's to strip, leaving the quoted paths whole.
    ASSERT_EQ(testprg::RunShell("\"" + testprg::ShellQuote(cli) + " -o " + testprg::ShellQuote(dir_ / "cli.html") + " " +
                                testprg::ShellQuote(dir_ / "prog.prg") + "\""),
              0);
    EXPECT_EQ(page, testprg::Slurp(dir_ / "cli.html"));
}

TEST_F(Win32WindowTest, CopiesTheSelectionWithoutRowBreaks) {
    Open();
    // Narrow enough that the sample's lines break into several rows.
    SetWindowPos(window->Handle(), nullptr, 0, 0, 100, 500, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const PreviewView& preview = window->Preview();
    // If no line broke into rows, the copied text could not show whether row breaks are left out.
    ASSERT_GT(preview.Rows().RowCount(), int(preview.Lines().size()));
    CtrlKey('A');
    CtrlKey('C');
    ASSERT_EQ(clipboard.size(), 1u);
    std::wstring want;
    // A line break goes between lines of the listing only, however many rows each takes up.
    for (std::size_t i = 0; i < preview.Lines().size(); ++i)
        want += (i ? L"\r\n" : L"") + std::wstring(preview.Lines()[i].text.begin(), preview.Lines()[i].text.end());
    EXPECT_EQ(clipboard[0], want);
    // The listing as text goes there in Windows's line ends.
    Command(kCmdCopyFirst + int(OutputKind::Text));
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_NE(clipboard[1].find(L"\r\n"), std::wstring::npos);
    EXPECT_EQ(clipboard[1].find(L"\n"), clipboard[1].find(L"\r\n") + 1);
    // The wheel and the keys move the rows.
    SendMessageW(preview.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_GT(preview.TopRow(), 0);
    SendMessageW(preview.Handle(), WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(preview.TopRow(), 0);
    SendMessageW(preview.Handle(), WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_GT(preview.TopRow(), 0);
}

TEST_F(Win32WindowTest, KeepsItsSettingsAcrossARestart) {
    Open();
    const std::size_t lower = std::size_t(&window::OptionRowOf(&Options::lowerCase) - window::kOptionTable.data());
    const bool before = window->Logic().CurrentOptions().lowerCase;
    SendMessageW(window->OptionBox(lower), BM_CLICK, 0, 0);
    Pump();
    // Closing saves the settings; the next Open reads them from the same file.
    window.reset();
    Open();
    EXPECT_EQ(window->Logic().CurrentOptions().lowerCase, !before);
    EXPECT_EQ(SendMessageW(window->OptionBox(lower), BM_GETCHECK, 0, 0) == BST_CHECKED, !before);
    Command(kCmdAbout);
    EXPECT_EQ(aboutShown, 1);
}

// A window's text without its closing zero, cut at 1023 characters.
std::wstring TextOf(HWND w) {
    std::wstring t(1024, L'\0');
    t.resize(GetWindowTextW(w, t.data(), int(t.size())));
    return t;
}

TEST_F(Win32WindowTest, TheMachineChoiceRelistsAndIsKept) {
    Open();
    const Machine found = window->Logic().ListedMachine();
    EXPECT_EQ(Utf8(TextOf(window->MachineFound())), MachineShown(window->Logic().Program(), Machine::Auto));
    // Some machine other than the one found, so that the choice is sure to change the listing's
    // machine.
    const Machine other = found == Machine::C64 ? Machine::Vic20 : Machine::C64;
    const HWND box = window->MachineBox();
    ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), LRESULT(Machines().size()));
    // Looks the machine up by the value stored with each item, so the order of the list does not
    // matter. Gives -1 when it is not there.
    auto indexOf = [this](Machine m) {
        const HWND box = window->MachineBox();  // the one of the window open now
        for (int i = 0; i < int(SendMessageW(box, CB_GETCOUNT, 0, 0)); ++i)
            if (Machine(SendMessageW(box, CB_GETITEMDATA, WPARAM(i), 0)) == m) return i;
        return -1;
    };
    SendMessageW(box, CB_SETCURSEL, WPARAM(indexOf(other)), 0);
    // CB_SETCURSEL does not tell the parent, so the notice a user's choice would bring is sent by
    // hand.
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(kCmdMachine, CBN_SELCHANGE), LPARAM(box));
    Pump();
    EXPECT_EQ(window->Logic().ListedMachine(), other);
    EXPECT_EQ(Utf8(TextOf(window->MachineFound())), MachineShown(window->Logic().Program(), other));
    ExpectLayersRows();
    window.reset();
    Open();
    EXPECT_EQ(window->Logic().CurrentOptions().machine, other);
    // The box is a new one after the restart, and so is the lookup of its index.
    EXPECT_EQ(SendMessageW(window->MachineBox(), CB_GETCURSEL, 0, 0), indexOf(other));
    EXPECT_EQ(window->Logic().ListedMachine(), other);
}

std::wstring StatusText(HWND bar) {
    // SB_GETTEXTW takes no buffer size, so the array has to be large enough for the longest status
    // text.
    wchar_t status[1024]{};
    SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
    return status;
}

TEST_F(Win32WindowTest, CopiesTheSnippetAndThePictureAndSavesThePicture) {
    Open();
    Command(kCmdCopyFirst + int(OutputKind::Snippet));
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard[0].rfind(L"<", 0), 0u);
    // The first line end is CR LF, as for the other texts put on the clipboard.
    EXPECT_EQ(clipboard[0].find(L"\n"), clipboard[0].find(L"\r\n") + 1);
    EXPECT_NE(clipboard[0].find(L"data:font/woff;base64,"), std::wstring::npos);  // the font inside
    EXPECT_EQ(Utf8(StatusText(window->StatusBar())), window::text::Copied(OutputFor(OutputKind::Snippet)));

    // At double size, where every other pixel row is written as "the same as above".
    const std::size_t dbl = std::size_t(&window::OptionRowOf(&Options::dblSize) - window::kOptionTable.data());
    if (!window->Logic().CurrentOptions().dblSize) SendMessageW(window->OptionBox(dbl), BM_CLICK, 0, 0);
    Pump();
    Command(kCmdCopyFirst + int(OutputKind::Png));
    ASSERT_EQ(pictures.size(), 1u);
    const std::string& png = pictures[0];
    ASSERT_EQ(png.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    EXPECT_EQ(Utf8(StatusText(window->StatusBar())), window::text::Copied(OutputFor(OutputKind::Png)));
    // The real clipboard holds the bytes whole under the name image programs read.
    Desktop::Default(Font().Family()).setClipboardPicture(window->Handle(), png);
    ASSERT_TRUE(OpenClipboard(window->Handle()));
    HANDLE data = GetClipboardData(RegisterClipboardFormatW(L"PNG"));
    // A global block may be larger than was asked for, so it has to hold at least the picture, and
    // just the picture's length is read from it.
    if (data && GlobalSize(data) < png.size()) data = nullptr;
    const std::string pasted = data ? std::string(static_cast<const char*>(GlobalLock(data)), png.size()) : "";
    if (data) GlobalUnlock(data);
    // Beside it a bitmap of the same pixels for programs that paste no PNG.
    std::string dib;
    if (const HANDLE bitmap = GetClipboardData(CF_DIB)) {
        // Copied out before the clipboard is closed, because the memory belongs to the clipboard.
        dib.assign(static_cast<const char*>(GlobalLock(bitmap)), GlobalSize(bitmap));
        GlobalUnlock(bitmap);
    }
    CloseClipboard();
    EXPECT_EQ(pasted, png);
    ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER info{};
    memcpy(&info, dib.data(), sizeof info);
    // PNG numbers have the highest byte first; width and height are at 16 and 20, in the header
    // chunk. Going through uint8_t keeps bytes from 0x80 up from being sign-extended.
    const auto big32 = [&png](std::size_t at) {
        return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint8_t(png[at + 3]);
    };
    EXPECT_EQ(std::uint32_t(info.biWidth), big32(16));
    EXPECT_EQ(std::uint32_t(info.biHeight), big32(20));
    // Four bits a pixel, with rows filled up to whole 4-byte units: 100 pixels are 400 bits, so 52
    // bytes.
    const std::size_t stride = (std::size_t(info.biWidth) * 4 + 31) / 32 * 4;
    // The pixels come after the header and the palette, which takes 4 bytes a colour.
    const std::size_t bits = info.biSize + 4 * std::size_t(info.biClrUsed);
    ASSERT_EQ(dib.size(), bits + stride * std::size_t(info.biHeight));
    std::string_view top2k;
    bool inked = false;
    for (int y = 0; y < info.biHeight; ++y) {  // from the picture's top, which is the DIB's end
        const std::string_view row(dib.data() + bits + std::size_t(info.biHeight - 1 - y) * stride, stride);
        // At double size a pixel row is drawn twice, so each odd row must equal the even one above
        // it. A mistake in unpacking repeated rows would show here.
        if (y % 2 == 0) top2k = row;
        else ASSERT_EQ(row, top2k) << "pixel row " << y;
        // A row whose bytes differ has something drawn on it; a blank picture would otherwise pass
        // the checks on size and pairs.
        inked = inked || row.find_first_not_of(row[0]) != std::string_view::npos;
    }
    EXPECT_TRUE(inked);

    answers.push_back((dir_ / "shot.png").string());
    Command(kCmdSavePicture);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().title, window::text::kSavePictureTitle);
    // Saving must give the same bytes as copying did.
    EXPECT_EQ(testprg::Slurp(dir_ / "shot.png"), png);
    // SVG chosen and a name without extension: an SVG, named so.
    answers.push_back((dir_ / "typed").string());
    filterAnswers.push_back(1);
    Command(kCmdSavePicture);
    EXPECT_NE(testprg::Slurp(dir_ / "typed.svg").find("<svg"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Win32WindowTest, AFirstStartShowsTheWholeOptionColumn) {
    // The folder is fresh, so no settings file gives the window another size.
    Open();
    RECT bar{};
    GetWindowRect(window->StatusBar(), &bar);
    for (std::size_t i = 0; i < window::kOptionCount; ++i) {
        RECT box{};
        GetWindowRect(window->OptionBox(i), &box);
        EXPECT_LE(box.bottom, bar.top) << window::kOptionTable[i].name;
    }
}

TEST_F(Win32WindowTest, ComesBackWhereItWasAndOntoTheScreen) {
    auto outer = [this] {
        RECT r{};
        GetWindowRect(window->Handle(), &r);
        return r;
    };
    Open();
    SetWindowPos(window->Handle(), nullptr, 120, 90, 760, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    window.reset();
    Open();
    RECT r = outer();
    // Left and top stay; right is 120 + 760 = 880 and bottom 90 + 560 = 650.
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({120, 90, 880, 650}));
    EXPECT_FALSE(window->StartsMaximized());

    // Left beyond the screen (a monitor since unplugged): back on it, at the same size.
    SetWindowPos(window->Handle(), nullptr, 6000, 5000, 760, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    window.reset();
    Open();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    r = outer();
    EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    EXPECT_EQ(r.right - r.left, 760);
    EXPECT_EQ(r.bottom - r.top, 560);

    // Maximized, it keeps the place it returns to. An X display without a
    // window manager does not keep a window maximized: the settings file then
    // says it was, and only the way back is tried.
    SetWindowPos(window->Handle(), nullptr, 100, 100, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window->Handle(), SW_MAXIMIZE);
    Pump();
    // Asked before the window goes, since it decides whether the settings file has to be changed
    // by hand.
    const bool zoomed = IsZoomed(window->Handle());
    window.reset();
    if (!zoomed) {
        std::string ini = testprg::Slurp(dir_ / "listavo.ini");
        const std::string key = "WindowMaximized=";
        const std::size_t at = ini.find(key + "0");
        ASSERT_NE(at, std::string::npos) << ini;
        // One digit replaces another in place, so the rest of the file stays as it was written.
        ini[at + key.size()] = '1';
        std::ofstream(dir_ / "listavo.ini", std::ios::binary) << ini;
    }
    Open();
    // Open shows the window in its normal size, so the wish to start maximized and the place to
    // return to can both be checked.
    EXPECT_TRUE(window->StartsMaximized());
    r = outer();
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({100, 100, 800, 600}));
}

TEST_F(Win32WindowTest, TheCrossReferenceTitlesShowOnHover) {
    std::ofstream(dir_ / "jumps.txt") << "10 PRINT \"A\"\n20 GOTO 10\n30 GOSUB 99\n";
    Open();
    OpenFile(dir_ / "jumps.txt");
    const std::size_t xref = std::size_t(&window::OptionRowOf(&Options::xref) - window::kOptionTable.data());
    if (!window->Logic().CurrentOptions().xref) SendMessageW(window->OptionBox(xref), BM_CLICK, 0, 0);
    Pump();
    ExpectLayersRows();
    const PreviewView& preview = window->Preview();
    auto tipAfterMoveTo = [&](int x, int y) {
        SendMessageW(preview.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        wchar_t text[1024]{};
        TTTOOLINFOW tool{};
        // The size without the structure's last member, which older versions of the common
        // controls also accept. The tooltip finds the tool by window and id together.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = preview.Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(preview.Handle());
        tool.lpszText = text;
        SendMessageW(preview.Tooltip(), TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
        return Utf8(text);
    };
    int titled = 0;
    for (std::size_t line = 0; line < preview.Lines().size(); ++line) {
        for (const window::StyledRun& run : preview.Lines()[line].runs) {
            if (run.title.empty()) continue;
            ++titled;
            const int y = preview.MarginPixels() + preview.Rows().FirstRowOf(int(line)) * preview.RowPixels() + 1;
            // One pixel inside the run's last character: a run of 2 starting at column 3 is tried
            // in column 4. A title tied to the first character alone would fail here.
            const int x = preview.MarginPixels() + (run.start + run.length - 1) * preview.CellPixels() + 1;
            EXPECT_EQ(tipAfterMoveTo(x, y), run.title) << "line " << line;
        }
    }
    EXPECT_EQ(titled, 2);  // line 10, jumped to, and the 99 that names no line
    // Moving off a run has to take its title away again.
    EXPECT_EQ(tipAfterMoveTo(1, 1), "");  // in the margin
}

}  // namespace

namespace {

// The face parity scenarios through the native window's own controls: the
// Open command, the Machine box, the option boxes and Edit's Copy commands.
TEST_F(Win32WindowTest, EveryParityScenarioEndsWhereTheLayerDoes) {
    const fs::path files = dir_ / "files";
    // Written once: the scenarios and Expect read the same files.
    parity::WriteFiles(files);
    for (const parity::Scenario& s : parity::Scenarios()) {
        SCOPED_TRACE(s.name);
        fs::remove(dir_ / "listavo.ini");  // each scenario starts from the defaults
        Open();
        const HWND box = window->MachineBox();
        const Machine machine = *MachineForKey(s.machine);
        // Finds the scenario's machine by the value stored with the item, then sends the notice
        // that setting the box does not send itself.
        for (int i = 0; i < int(SendMessageW(box, CB_GETCOUNT, 0, 0)); ++i)
            if (Machine(SendMessageW(box, CB_GETITEMDATA, WPARAM(i), 0)) == machine)
                SendMessageW(box, CB_SETCURSEL, WPARAM(i), 0);
        SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(kCmdMachine, CBN_SELCHANGE), LPARAM(box));
        Pump(0);
        std::vector<Code> codes;
        for (const std::string& file : s.files) {
            OpenFile(files / file);
            // Read after each file, because the next load replaces it.
            codes.push_back(window->Logic().LastLoadCode());
        }
        for (const parity::Step& step : s.steps) {
            const std::size_t row = std::size_t(step.option - window::kOptionTable.data());
            // A click turns the option over, so it is made only when the option is not yet as the
            // step wants it.
            if (window->Logic().CurrentOptions().*step.option->member != step.on)
                SendMessageW(window->OptionBox(row), BM_CLICK, 0, 0);
            Pump(0);
        }
        ExpectLayersRows();
        // Leaves one entry for the copy below to add, whatever earlier scenarios put there.
        clipboard.clear();
        Command(kCmdCopyFirst + int(s.output));
        const parity::Result expected = parity::Expect(s, files);
        EXPECT_EQ(parity::CodesText(codes), parity::CodesText(expected.codes));
        ASSERT_EQ(clipboard.size(), 1u);
        // Text on the Windows clipboard has CR LF line ends.
        std::string crlf;
        for (std::size_t i = 0; i < expected.output.size(); ++i) {
            // Gives a bare line feed its carriage return and leaves a CR LF pair alone: "a\nb"
            // becomes "a\r\nb", with nothing doubled.
            if (expected.output[i] == '\n' && (i == 0 || expected.output[i - 1] != '\r')) crlf += '\r';
            crlf += expected.output[i];
        }
        EXPECT_EQ(Utf8(clipboard[0]), crlf);
        // Closing writes the settings file, so it has to happen before the next scenario removes
        // that file.
        window.reset();
    }
}

}  // namespace

namespace {

// The checksum choice is the table's row: it sets the option, and each
// preview line then ends with the line's checksum as the layer makes it.
TEST_F(Win32WindowTest, TheChecksumChoiceEndsEachPreviewLineWithItsChecksum) {
    Open();
    const HWND box = window->ChecksumBox();
    ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), LRESULT(Checksums().size()));
    // The last choice of the table, which is also the last item of the box, so one index serves
    // for both.
    const Checksum chosen = Checksums().back().kind;
    SendMessageW(box, CB_SETCURSEL, WPARAM(Checksums().size() - 1), 0);
    // Setting the selection brings no notice to the window, so it is sent as if the user had
    // chosen.
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(kCmdChecksum, CBN_SELCHANGE), LPARAM(box));
    Pump();
    EXPECT_EQ(window->Logic().CurrentOptions().checksum, chosen);
    ExpectLayersRows();
    ASSERT_FALSE(window->Preview().Lines().empty());
    const window::PreviewStyler plain(window::PreviewSettings{}, nullptr);
    // The same line styled with default settings is the measure: the checksum has to make the
    // shown text longer. What exactly it adds is compared in ExpectLayersRows.
    EXPECT_GT(window->Preview().Lines()[0].text.size(),
              plain.Line(window->Logic().CurrentListing()[0]).text.size());
}

}  // namespace
