#pragma once
// The user options. Defaults are the ones a first run starts with, shared by
// the window's settings file and the command line's flags.

namespace listavo {

struct Options {
    bool links = true;
    bool lowerCase = false;
    bool dblSize = true;
    bool format = true;
    bool lineBreak = true;
    bool indented = true;
    bool syntaxHighlighting = true;
    bool lineSpacing = false;
    bool copyWoff = true;
    bool openBrowser = true;
    // The page carries the web font inside (a data: URI), so it needs no font
    // file beside it. Off: the page loads the font from beside it only.
    bool singleFile = false;
    // Lines that others jump to name them in a title; a jump to a line that
    // does not exist is marked as such instead of linked.
    bool xref = false;
    // The page offers the program and its text form for download.
    bool withProgram = false;

    int scale() const { return dblSize ? 2 : 1; }

    bool operator==(const Options&) const = default;
};

}  // namespace listavo
