#pragma once
// What the command line prints: checked writes to standard output, and
// messages on standard error that no file name can turn into terminal commands.

#include <string>
#include <string_view>

namespace listavo::cli {

// Standard output as the run writes pages and listings to it. Every write and
// the final flush are checked; the first failure is kept and reported once.
class StandardOutput {
public:
    // Construct first: a standard stream that is closed gets the null device,
    // so that no file this run opens takes its number and receives what was
    // meant for it. Writing to a standard output that was closed fails.
    StandardOutput();

    // Writes all of `bytes`; false (and nothing more written) after a failure.
    bool Write(std::string_view bytes);

    // Flushes. False, after printing "cannot write to standard output: REASON",
    // when any write or the flush failed.
    bool Finish();

private:
    void Fail(int error);

    int error_ = 0;  // the first error met, 0 while there is none
    bool closedAtStart_ = false;
};

// `text` with control characters (C0, DEL, C1 and bytes that are no UTF-8)
// shown as \xHH, so a file name cannot move the cursor or recolour the screen.
std::string EscapeControls(std::string_view text);

// Prints one message line on standard error, escaped.
void PrintMessage(std::string_view text);

}  // namespace listavo::cli
