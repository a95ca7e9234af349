#pragma once
// The ten user options. Defaults are the ones a first run starts with, shared by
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

    int scale() const { return dblSize ? 2 : 1; }

    bool operator==(const Options&) const = default;
};

}  // namespace listavo
