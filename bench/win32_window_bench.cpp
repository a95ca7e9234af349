// Times the native window under wine (indicative): start to a painted window,
// filling the preview with the largest program, and each kind of option
// change. Usage: win32_window_bench [PROGRAM.prg] (default: the largest
// program the window accepts).

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app_setup.h"
#include "main_window.h"
#include "option_table.h"
#include "test_programs.h"

namespace {

using namespace listavo;
using namespace listavo::win32;

double Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return 1000.0 * double(t.QuadPart) / double(f.QuadPart);
}

void Pump(MainWindow& w) {
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    } while (w.Logic().Busy() || !w.Logic().ProgramLoaded());
}

// Sends the work and waits until the preview has painted it.
template <class Work>
double Timed(MainWindow& w, Work work) {
    const double start = Now();
    work();
    Pump(w);
    RedrawWindow(w.Preview().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return Now() - start;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path program = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "listavo-bench-largest.prg";
    if (argc <= 1) {
        const testprg::Bytes bytes = testprg::LargestDenseProgram();
        std::ofstream(program, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const fs::path ini = fs::temp_directory_path() / "listavo-bench.ini";
    fs::remove(ini);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    const double start = Now();
    InitCommonControlsEx(&controls);
    const RegisteredFont font;
    MainWindow::Register(GetModuleHandleW(nullptr));
    Desktop desktop;
    desktop.runFileDialog = [&](HWND, const window::FileDialogSpec&) { return std::optional(program.string()); };
    desktop.showMessage = [](HWND, const window::MessageBoxText& m) { std::fprintf(stderr, "%s\n", m.text.c_str()); };
    MainWindow w(GetModuleHandleW(nullptr), desktop, font.Family(), {}, ini.string());
    w.endsApplication = false;
    ShowWindow(w.Handle(), SW_SHOW);
    Pump(w);
    UpdateWindow(w.Handle());
    std::printf("start to painted window with the sample: %.1f ms\n", Now() - start);

    std::printf("fill with %s (%ju bytes): %.1f ms\n", program.filename().string().c_str(),
                std::uintmax_t(fs::file_size(program)),
                Timed(w, [&] { SendMessageW(w.Handle(), WM_COMMAND, kCmdOpen, 0); }));
    for (std::size_t i = 0; i < window::kOptionCount; ++i) {
        const window::OptionRow& row = window::kOptionTable[i];
        if (row.rebuild == window::Rebuild::Nothing) continue;
        std::vector<double> times;
        for (int k = 0; k < 4; ++k)
            times.push_back(Timed(w, [&] { SendMessageW(w.OptionBox(i), BM_CLICK, 0, 0); }));
        std::sort(times.begin(), times.end());
        std::printf("option change, %s: %.1f ms (median of 4)\n", row.caption, (times[1] + times[2]) / 2);
    }
    // Where an option change's time goes: the preview's rows, and one paint.
    const double rows = Timed(w, [&] { w.Preview().Show(w.Logic().CurrentListing(), w.Logic().CurrentPreviewSettings()); });
    const double paintStart = Now();
    RedrawWindow(w.Preview().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    std::printf("of which the preview's rows and paint: %.1f ms, a paint alone: %.1f ms\n", rows, Now() - paintStart);
    fs::remove(ini);
    return 0;
}
