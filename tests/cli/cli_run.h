#pragma once
// Runs the real listavo-cli in a folder through the platform's shell (sh, or
// cmd.exe on Windows), as users run it, and keeps what it printed.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "image/paths.h"
#include "shell.h"
#include "temp_dir.h"

namespace clitest {

struct CliRun {
    int status;
    std::string out, err;
};

// LISTAVO_CLI in the environment names another build of the converter to
// test, such as the Windows one under wine, where the build's path is no
// path the program could open.
inline std::filesystem::path CliPath() {
    const char* other = std::getenv("LISTAVO_CLI");
    return (other && *other) ? listavo::PathFromUtf8(other) : std::filesystem::path(LISTAVO_CLI);
}

inline CliRun RunCli(const std::filesystem::path& dir, const std::string& args) {
    using testprg::ShellQuote;
#ifdef _WIN32
    const std::string cd = "cd /d ";
#else
    const std::string cd = "cd ";
#endif
    const std::string cmd = cd + ShellQuote(dir) + " && " + ShellQuote(CliPath()) + " " + args + " >" +
                            ShellQuote(dir / "stdout") + " 2>" + ShellQuote(dir / "stderr");
    const int status = testprg::RunShell(cmd);
    return {status, testprg::Slurp(dir / "stdout"), testprg::Slurp(dir / "stderr")};
}

}  // namespace clitest
