/*
 * Evens out what differs between Windows and other systems for a command-line tool. On Windows the
 * arguments are fetched again as UTF-8 and console text is written as UTF-16; elsewhere the
 * arguments pass through and WriteToConsole declines, so that callers fall back on stdio.
 * PrepareStandardStreams belongs before the first output, as it sets the mode of the streams.
 */
#include "process_io.h"

#include <algorithm>
#include <filesystem>

#include "image/paths.h"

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

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, so the bytes of longer UTF-8 characters are compared as they are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `name` against `pattern`: * any run of characters, ? one character (all of
// its UTF-8 bytes), ASCII letters in either case. A mismatch goes back to
// the last star only.
bool Matches(std::string_view name, std::string_view pattern) {
    // starP is the pattern position behind the last star, and starN the place in name up to which
    // that star has matched so far.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    auto oneChar = [&](std::size_t at) {
        std::size_t end = at + 1;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
        return end;
    };
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            n = oneChar(n);
            ++p;
        } else if (p < pattern.size() && AsciiLower(pattern[p]) == AsciiLower(name[n])) {
            ++n;
            ++p;
        } else if (starP != std::string_view::npos) {
            p = starP;
            // The star takes one more character and matching starts again behind it. For "abcd"
            // against "*cd", it takes a, then b, after which c and d match.
            n = starN = oneChar(starN);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::vector<std::string> ExpandWildcards(const std::string& argument) {
    const std::string folder = DirectoryPart(argument);
    // Only the last part of the path is a pattern; a star in a folder's name is not expanded.
    const std::string pattern = argument.substr(folder.size());
    if (pattern.find_first_of("*?") == std::string::npos) return {argument};
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(PathFromUtf8(folder.empty() ? "." : folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = Utf8FromPath(it->path().filename());
        if (Matches(name, pattern) && !it->is_directory(ec)) names.push_back(name);
    }
    // An argument that matches nothing stays as typed and is treated as an ordinary file name.
    if (names.empty()) return {argument};
    // Directory iteration has no set order, so sorting makes the order of conversion repeatable.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name.insert(0, folder);
    return names;
}

#ifdef _WIN32
namespace {

std::string Utf8FromWide(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminating zero: 1 is an empty string and 0 a failure.
    if (n <= 1) return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.pop_back();  // the terminating zero
    return s;
}

struct LocalFreer {
    // CommandLineToArgvW returns one block for the array and its strings, so a single LocalFree
    // releases both.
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
    // Done only when args_ is complete, since a growing vector may move its strings and leave the
    // pointers dangling.
    for (std::string& a : args_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
}

bool WriteToConsole(std::FILE* stream, std::string_view utf8) {
#ifdef _WIN32
    if (!IsConsole(stream)) return false;
    // Text still waiting in the stdio buffer has to appear before what is written past that
    // buffer.
    std::fflush(stream);
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (utf8.empty()) return true;
    const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), 1u << 30));
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    DWORD written = 0;
    for (std::size_t done = 0; done < wide.size(); done += written) {
        // Consoles take a limited amount per call.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0) break;
    }
    return true;
#else
    (void)stream;
    (void)utf8;
    return false;
#endif
}

void PrepareStandardStreams() {
#ifdef _WIN32
    // In text mode each \n would be written as \r\n, which would also damage binary output such as
    // pictures.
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
