/*
 * Writes results to standard output with each step checked, and messages to standard error with
 * control characters escaped. Write sends bytes to the console or else through stdio, and Fail
 * keeps the first error, after which Write does nothing more. Finish has to come last: it flushes,
 * then reports that error through PrintMessage.
 */
#include "output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "process_io.h"
#include "utf8.h"

namespace listavo::cli {

namespace {

void AppendHex(std::string& out, std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

}  // namespace

StandardOutput::StandardOutput() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 1) closedAtStart_ = true;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // open returns the lowest free number, so with 0 closed it gives 0 itself; closing that
        // again would undo the repair.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
#endif
}

void StandardOutput::Fail(int error) {
    // EIO stands in where errno says nothing, as 0 would mean no error.
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool StandardOutput::Write(std::string_view bytes) {
    if (closedAtStart_) Fail(EBADF);
    if (error_ != 0) return false;
    if (WriteToConsole(stdout, bytes)) return true;
    // Cleared first, so that a stale value from an earlier call is not reported as the cause.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        Fail(errno);
        return false;
    }
    return true;
}

bool StandardOutput::Finish() {
    errno = 0;
    std::cout.flush();
    if (!std::cout) Fail(errno);
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail(errno);
    if (error_ == 0) return true;
    PrintMessage("listavo-cli: cannot write to standard output: " + std::generic_category().message(error_));
    return false;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) {
                AppendHex(out, c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t len = Utf8SequenceLength(text, i);
        // C1 controls (U+0080..U+009F) start escape sequences on some terminals too.
        const bool c1 = len == 2 && c == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0;
        if (len == 0 || c1) {
            // An invalid byte is escaped alone and the scan resumes right behind it. A C1 control
            // takes both its bytes: U+0085 shows as \xc2\x85.
            const std::size_t n = len == 0 ? 1 : len;
            for (std::size_t k = 0; k < n; ++k) AppendHex(out, static_cast<std::uint8_t>(text[i + k]));
            i += n;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

void PrintMessage(std::string_view text) {
    // Whole lines: a console shows a character written in two pieces as two faults.
    const std::string line = EscapeControls(text) + "\n";
    if (!WriteToConsole(stderr, line)) std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace listavo::cli
