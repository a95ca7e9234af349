#pragma once
// Command lines for the platform's shell (sh, or cmd.exe on Windows), so that
// one test runs a program the same way on both. Paths and commands are UTF-8.

#include <filesystem>
#include <string>

namespace testprg {

// The exit status of the command, or -1 when it did not end normally.
int RunShell(const std::string& command);

// The path in double quotes, which both shells take; spelled in UTF-8.
std::string ShellQuote(const std::filesystem::path& p);

}  // namespace testprg
