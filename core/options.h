#pragma once
// The user options. Defaults are the ones a first run starts with, shared by
// the window's settings file, the command line's flags and the web binding.

#include <array>
#include <string_view>

#include "listing/checksum.h"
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
    // Each line's type-in checksum, last on the line and in a column of pages.
    Checksum checksum = Checksum::Off;

    int scale() const { return dblSize ? 2 : 1; }

    bool operator==(const Options&) const = default;
};

// The options with the machine a program was listed as in place of the choice
// (which may be Auto): renderers draw its characters from there.
inline Options ListedAs(Options o, Machine listedAs) {
    o.machine = listedAs;
    return o;
}

// What a change of an option redoes in a preview.
enum class Rebuild {
    Nothing,      // only the outputs read it
    Preview,      // the rows are drawn again from the same listing
    FontSize,     // the rows at another scale
    Listing,      // the listing is built again, then drawn
    LineSpacing,  // only the row pitch changes
};

// Where a face puts the option's box: with those that change what the
// preview shows, or with those that only the written files read.
enum class OptionGroup { View, Export };

// One on/off option as users meet it everywhere: the settings file, the
// command line, the browser, and the windows' check boxes. Every face builds
// its boxes, flags and help by looping over kOptionTable. An empty name: the
// option does not exist there (a browser opens no browser).
struct OptionRow {
    bool Options::*member;
    std::string_view settingsKey;  // the window's settings file
    std::string_view flag;         // listavo-cli: --flag and --no-flag
    std::string_view script;       // the web binding's options object
    std::string_view help;         // listavo-cli --help
    const char* caption;           // the check box's text
    const char* name;              // the check box's name, for tests and accessibility
    const char* note;              // the explanation under the box; null when there is none
    OptionGroup group;
    Rebuild rebuild;
};

// In the order the settings file is written and the boxes stand; the web
// binding numbers the options that it has in this order.
inline constexpr std::array<OptionRow, 14> kOptionTable = {{
    {&Options::links, "Links", "links", "links", "line-number targets become links",
     "Convert target line numbers to links", "linksChkBox",
     "(after GO TO, GOTO, GOSUB, RUN, THEN,\nELSE, RESTORE, RESUME and TRAP)", OptionGroup::View, Rebuild::Preview},
    {&Options::lowerCase, "LowerCase", "lower-case", "lowerCase", "use the lower-case character set", "Lower case",
     "lowerChkBox", "(as if switching by [C=] + [Shift])", OptionGroup::View, Rebuild::Preview},
    {&Options::dblSize, "DblSize", "double-size", "doubleSize", "double size font (scale 2)", "Double size font",
     "dblsizeChkBox", nullptr, OptionGroup::View, Rebuild::FontSize},
    {&Options::format, "Format", "format", "format", "format the listing with spaces", "Format listing with spaces",
     "formatChkBox", "(replace lines like  IFA>0THENPRINT\"OK\"\nwith IF A>0 THEN PRINT \"OK\")", OptionGroup::View,
     Rebuild::Listing},
    {&Options::lineBreak, "LineBreak", "line-break", "lineBreak", "break long lines at the window's edge",
     "Break long lines", "breakChkBox", nullptr, OptionGroup::View, Rebuild::Preview},
    {&Options::indented, "Indented", "indented", "indented", "numbered list style: aligned line numbers, hanging indent",
     "Numbered list style", "indentedChkBox", "(line numbers aligned right; indented lines)", OptionGroup::View,
     Rebuild::Listing},
    {&Options::syntaxHighlighting, "SyntaxHighlighting", "syntax-highlighting", "syntaxHighlighting",
     "colour line numbers, keywords, strings and remarks", "Syntax highlighting", "synhltChkBox", nullptr,
     OptionGroup::View, Rebuild::Preview},
    {&Options::lineSpacing, "LineSpacing", "line-spacing", "lineSpacing", "extra line spacing", "Line spacing",
     "linespcChkBox", nullptr, OptionGroup::View, Rebuild::LineSpacing},
    {&Options::copyWoff, "CopyWOFF", "copy-font", "copyFont",
     "copy the web font beside the page (only if it isn't there already)", "Copy C64 font file beside the HTML file ",
     "copywoffChkBox", "(only if it isn't there already)", OptionGroup::Export, Rebuild::Nothing},
    {&Options::openBrowser, "OpenBrowser", "", "", "", "Open generated HTML file in browser", "browserChkBox", nullptr,
     OptionGroup::Export, Rebuild::Nothing},
    {&Options::singleFile, "SingleFile", "single-file", "singleFile",
     "put the web font inside the page; no font file is copied then", "Font inside the HTML file", "singleFileChkBox",
     "(the page needs no font file beside it)", OptionGroup::Export, Rebuild::Nothing},
    {&Options::xref, "CrossReference", "xref", "xref",
     "name the lines that jump to each line; mark jumps to missing lines", "Cross-reference", "xrefChkBox",
     "(each line names the lines that jump to it;\njumps to missing lines are marked)", OptionGroup::View,
     Rebuild::Preview},
    {&Options::withProgram, "WithProgram", "with-program", "withProgram",
     "the page offers NAME.prg and NAME.txt, written beside it", "Offer the program for download",
     "withProgramChkBox", "(NAME.prg and NAME.txt: inside a page that carries\nits font, else beside it)", OptionGroup::Export, Rebuild::Nothing},
    {&Options::standardCharacters, "StandardCharacters", "standard-characters", "standardCharacters",
     "graphics as standard Unicode characters, control codes titled with their {names}", "Standard characters",
     "standardChkBox", "(graphics copy as Unicode text)", OptionGroup::Export, Rebuild::Nothing},
}};

// Every on/off member has its row: a member added without one stops the build.
static_assert(sizeof(Options) == kOptionTable.size() * sizeof(bool) + sizeof(Machine) + sizeof(Checksum),
              "each bool of Options needs its row in kOptionTable");

// The row of the option whose member is `member`, found while compiling: a
// member without a row is a compile error, never row 0.
consteval const OptionRow& OptionRowOf(bool Options::*member) {
    for (const OptionRow& row : kOptionTable)
        if (row.member == member) return row;
    throw "no row for this option";
}

// The same at run time, for a member that came from the table itself.
inline const OptionRow* FindOptionRow(bool Options::*member) {
    for (const OptionRow& row : kOptionTable)
        if (row.member == member) return &row;
    return nullptr;
}

// The options about the web font as a file beside the page. A face whose
// pages always carry their font (the browser's) has no box for them.
inline constexpr std::array<bool Options::*, 2> kFontFileOptions = {&Options::copyWoff, &Options::singleFile};
constexpr bool ConcernsFontFile(bool Options::*member) {
    for (bool Options::*m : kFontFileOptions)
        if (m == member) return true;
    return false;
}

// One option chosen among named values, as users meet it everywhere: the
// settings file, the command line (--flag VALUE), the browser and the windows'
// drop-down lists. Its values are the keys and labels of its own table.
struct ChoiceRow {
    Checksum Options::*member;
    std::string_view settingsKey;  // the window's settings file
    std::string_view flag;         // listavo-cli: --flag VALUE
    std::string_view script;       // the web binding's options object
    std::string_view help;         // listavo-cli --help
    const char* caption;           // the list's label
    const char* name;              // the list's name, for tests and accessibility
    const char* note;              // the explanation under the list; null when there is none
    OptionGroup group;
    Rebuild rebuild;
};

inline constexpr std::array<ChoiceRow, 1> kChoiceTable = {{
    {&Options::checksum, "Checksum", "checksum", "checksum",
     "each line's type-in checksum: off, 64er-v1, 64er-v3, dossier or f64", "Checksum", "checksumCombo",
     "(the number a checksummer shows for each typed line)", OptionGroup::View, Rebuild::Preview},
}};

// The machine choice: its values are the machines' keys (MachineInfo::key).
struct MachineOptionName {
    std::string_view settingsKey = "Machine";
    std::string_view flag = "machine";
    std::string_view script = "machine";
};
inline constexpr MachineOptionName kMachineOptionName{};

}  // namespace listavo
