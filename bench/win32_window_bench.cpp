// Times the native window under wine (indicative): start to a painted window,
// filling the preview with a program, and each option box's change from the
// click to the painted preview, scrolled to the middle, in wall-clock and
// CPU time. The lines out of view that are made while the window is idle
// come after the paint and are reported apart. Usage:
// win32_window_bench [PROGRAM.prg ...] (default: the largest program the
// window accepts; scripts give the largest real one beside it).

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

// The thread's CPU time in milliseconds.
double Cpu() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& t) { return double((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

// Every message but the idle timers' (which come only when nothing else waits).
void Pump(MainWindow& w) {
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
               PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE))
            DispatchMessageW(&msg);
    } while (w.Logic().Busy() || !w.Logic().ProgramLoaded());
}

// Until the preview has made every line, idle turn by idle turn.
double Settle(MainWindow& w) {
    const double start = Now();
    MSG msg;
    while (w.Preview().Filling()) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        else
            Sleep(0);
    }
    return Now() - start;
}

struct Times {
    double wall = 0, cpu = 0;
};

// Sends the work and waits until the preview has painted it.
template <class Work>
Times Timed(MainWindow& w, Work work) {
    const double start = Now(), cpu = Cpu();
    work();
    Pump(w);
    RedrawWindow(w.Preview().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return {Now() - start, Cpu() - cpu};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::size_t FirstExportBox() {
    for (std::size_t i = 0; i < window::kOptionCount; ++i)
        if (window::kOptionTable[i].rebuild == window::Rebuild::Nothing) return i;
    return window::kOptionCount;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> programs;
    const fs::path largest = fs::temp_directory_path() / "listavo-bench-largest.prg";
    {
        const testprg::Bytes bytes = testprg::LargestDenseProgram();
        std::ofstream(largest, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    programs.push_back(largest);
    for (int i = 1; i < argc; ++i) programs.push_back(argv[i]);
    const fs::path ini = fs::temp_directory_path() / "listavo-bench.ini";
    fs::remove(ini);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    const double start = Now();
    InitCommonControlsEx(&controls);
    const RegisteredFont font;
    MainWindow::Register(GetModuleHandleW(nullptr));
    Desktop desktop;
    fs::path program;
    desktop.runFileDialog = [&](HWND, const window::FileDialogSpec&) { return std::optional(program.string()); };
    desktop.showMessage = [](HWND, const window::MessageBoxText& m) { std::fprintf(stderr, "%s\n", m.text.c_str()); };
    MainWindow w(GetModuleHandleW(nullptr), desktop, font.Family(), {}, ini.string());
    w.endsApplication = false;
    ShowWindow(w.Handle(), SW_SHOW);
    Pump(w);
    UpdateWindow(w.Handle());
    std::printf("start to painted window with the sample: %.1f ms\n", Now() - start);

    constexpr int kRounds = 10;
    for (const fs::path& p : programs) {
        program = p;
        const Times fill = Timed(w, [&] { SendMessageW(w.Handle(), WM_COMMAND, kCmdOpen, 0); });
        const double fillIdle = Settle(w);
        std::printf("\n%s (%ju bytes, %zu lines): fill %.1f ms wall, %.1f ms CPU (then %.1f ms idle)\n",
                    p.filename().string().c_str(), std::uintmax_t(fs::file_size(p)), w.Logic().CurrentListing().size(),
                    fill.wall, fill.cpu, fillIdle);
        for (std::size_t i = 0; i < window::kOptionCount; ++i) {
            const window::OptionRow& row = window::kOptionTable[i];
            // The first box that redraws nothing times the click itself (the
            // button's own messages and paint under wine): the floor of every
            // change below.
            const bool floor = row.rebuild == window::Rebuild::Nothing;
            if (floor && i != FirstExportBox()) continue;
            std::vector<double> wall, cpu, idle;
            for (int k = 0; k < kRounds; ++k) {
                // The reader in the middle of the listing, every time.
                w.Preview().ShowAt({int(w.Logic().CurrentListing().size() / 2), 0});
                const Times t = Timed(w, [&] { SendMessageW(w.OptionBox(i), BM_CLICK, 0, 0); });
                wall.push_back(t.wall);
                cpu.push_back(t.cpu);
                idle.push_back(Settle(w));
            }
            // The thread's CPU clock ticks coarsely under wine: its mean over the rounds.
            double cpuSum = 0;
            for (const double c : cpu) cpuSum += c;
            std::printf("%s, %s, scrolled to the middle: %.1f ms wall (median), %.1f ms CPU (mean) of %d; then %.1f ms idle\n",
                        floor ? "click alone (redraws nothing)" : "option change", row.caption, Median(wall),
                        cpuSum / kRounds, kRounds, Median(idle));
        }
    }
    fs::remove(ini);
    fs::remove(largest);
    return 0;
}
