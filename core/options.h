#pragma once
// The user options. Defaults are the ones a first run starts with, shared by
// the window's settings file, the command line's flags and the web binding.

#include <array>
#include <string_view>

#include "machine/machine.h"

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
    // Graphics characters are written as Unicode's standard ones where it has
    // them, and control codes name themselves in a title: text that copies and
    // reads as what it shows. Off: every glyph at the font's own code points.
    bool standardCharacters = false;
    // Which machine's BASIC and characters a program is listed with.
    Machine machine = Machine::Auto;

    int scale() const { return dblSize ? 2 : 1; }

    bool operator==(const Options&) const = default;
};

// The options with the machine a program was listed as in place of the choice
// (which may be Auto): renderers draw its characters from there.
inline Options ListedAs(Options o, Machine listedAs) {
    o.machine = listedAs;
    return o;
}

// What each on/off option is called where users meet it. An empty name: the
// option does not exist there (a browser opens no browser).
struct OptionName {
    bool Options::*member;
    std::string_view settingsKey;  // the window's settings file
    std::string_view flag;         // listavo-cli: --flag and --no-flag
    std::string_view script;       // the web binding's options object
    std::string_view help;         // listavo-cli --help
};

// In the order the settings file is written; the web binding numbers the
// options that it has in this order.
inline constexpr std::array<OptionName, 14> kOptionNames = {{
    {&Options::links, "Links", "links", "links", "line-number targets become links"},
    {&Options::lowerCase, "LowerCase", "lower-case", "lowerCase", "use the lower-case character set"},
    {&Options::dblSize, "DblSize", "double-size", "doubleSize", "double size font (scale 2)"},
    {&Options::format, "Format", "format", "format", "format the listing with spaces"},
    {&Options::lineBreak, "LineBreak", "line-break", "lineBreak", "break long lines at the window's edge"},
    {&Options::indented, "Indented", "indented", "indented", "numbered list style: aligned line numbers, hanging indent"},
    {&Options::syntaxHighlighting, "SyntaxHighlighting", "syntax-highlighting", "syntaxHighlighting",
     "colour line numbers, keywords, strings and remarks"},
    {&Options::lineSpacing, "LineSpacing", "line-spacing", "lineSpacing", "extra line spacing"},
    {&Options::copyWoff, "CopyWOFF", "copy-font", "copyFont",
     "copy the web font beside the page (only if it isn't there already)"},
    {&Options::openBrowser, "OpenBrowser", "", "", ""},
    {&Options::singleFile, "SingleFile", "single-file", "singleFile",
     "put the web font inside the page; no font file is copied then"},
    {&Options::xref, "CrossReference", "xref", "xref", "name the lines that jump to each line; mark jumps to missing lines"},
    {&Options::withProgram, "WithProgram", "with-program", "withProgram",
     "the page offers NAME.prg and NAME.txt, written beside it"},
    {&Options::standardCharacters, "StandardCharacters", "standard-characters", "standardCharacters",
     "graphics as standard Unicode characters, control codes titled with their {names}"},
}};

// The names of the option whose member is `member`.
constexpr const OptionName& OptionNameOf(bool Options::*member) {
    for (const OptionName& name : kOptionNames)
        if (name.member == member) return name;
    return kOptionNames.front();
}

// The machine choice: its values are the machines' keys (MachineInfo::key).
struct MachineOptionName {
    std::string_view settingsKey = "Machine";
    std::string_view flag = "machine";
    std::string_view script = "machine";
};
inline constexpr MachineOptionName kMachineOptionName{};

}  // namespace listavo
