/*
 * Runs UTF-8 command lines through the platform's shell, handing back the exit status, and quotes
 * paths for them.
 */
#include "shell.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace testprg {

int RunShell(const std::string& command) {
#ifdef _WIN32
    // _wsystem, because system() would read the command in the ANSI code page.
    const int n = MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, nullptr, 0);
    // The length -1 makes n count the closing zero, so the buffer has room for it.
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, wide.data(), n);
    return _wsystem(wide.c_str());
#else
    const int raw = std::system(command.c_str());
    // A command ended by a signal has no exit status.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

std::string ShellQuote(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return '"' + std::string(s.begin(), s.end()) + '"';
}

}  // namespace testprg
