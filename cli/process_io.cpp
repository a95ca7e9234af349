#include "process_io.h"

#ifdef _WIN32
// windows.h first: shellapi.h relies on its types.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#endif

namespace listavo::cli {

#ifdef _WIN32
namespace {

std::string Utf8FromWide(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.pop_back();  // the terminating zero
    return s;
}

struct LocalFreer {
    void operator()(wchar_t** p) const { LocalFree(p); }
};

UINT consoleCodePageBefore = 0;

void RestoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePageBefore); }

bool IsConsole(FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

}  // namespace
#endif

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
    int n = 0;
    const std::unique_ptr<wchar_t*, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &n));
    if (wide) {
        for (int i = 0; i < n; ++i) args_.push_back(Utf8FromWide(wide.get()[i]));
    }
#endif
    if (args_.empty()) args_.assign(argv, argv + argc);
    for (std::string& a : args_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
}

void PrepareStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The bytes are UTF-8; a console shows them as such only in that code
    // page, which is handed back when the converter ends.
    if ((IsConsole(stdout) || IsConsole(stderr)) && GetConsoleOutputCP() != CP_UTF8) {
        consoleCodePageBefore = GetConsoleOutputCP();
        if (SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsoleCodePage);
    }
#endif
}

}  // namespace listavo::cli
