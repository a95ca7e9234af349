#pragma once
// The process's arguments and standard streams, alike on every platform:
// arguments arrive as UTF-8, and what the converter writes to standard output
// and standard error reaches it byte for byte.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace listavo::cli {

class Utf8Arguments {
public:
    // On Windows the arguments are taken afresh from the wide command line:
    // argv there is in the ANSI code page, which cannot spell every file name.
    Utf8Arguments(int argc, char** argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;

    int argc() const { return static_cast<int>(args_.size()); }
    // Null-terminated like main's argv; valid while this object lives.
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<char*> pointers_;
};

// Windows opens the standard streams in text mode, which would turn a page's
// CR LF into CR CR LF, and a console shows UTF-8 only in its UTF-8 code page,
// set here for the run. Elsewhere there is nothing to do.
void PrepareStandardStreams();

// Writes `utf8` to `stream` through the console's wide-character interface when
// the stream is a Windows console, so that no character reaches it split in
// two; false (and nothing written) everywhere else.
bool WriteToConsole(std::FILE* stream, std::string_view utf8);

// What Windows programs do with a file argument, as its shells leave that to
// them: a name with * or ? becomes the files of its folder that match it
// (letter case ignored, in name order); a folder part stays as typed. A name
// without wildcards, or one that matches nothing, comes back alone.
std::vector<std::string> ExpandWildcards(const std::string& argument);

}  // namespace listavo::cli
