#pragma once
// The window's options: one row each, in the order the settings file keeps
// them. Both faces build their check boxes from this table, and it says what a
// change has to redo, so another option is one more row. Their names in the
// settings file are the core's (OptionNameOf), shared with the command line
// and the browser.

#include <array>

#include "options.h"

namespace listavo::window {

// What a change of the option has to redo in the preview.
enum class Rebuild {
    Nothing,      // only the export reads it
    Preview,      // the rows are drawn again from the same listing
    FontSize,     // the rows at another scale
    Listing,      // the listing is built again, then drawn
    LineSpacing,  // only the row pitch changes
};

struct OptionRow {
    bool Options::*member;
    const char* caption;  // the check box's text
    const char* name;     // the check box's name, for tests and accessibility
    Rebuild rebuild;
    const char* note;     // the explanation under the box; null when there is none
};

inline constexpr std::array<OptionRow, 14> kOptionTable = {{
    {&Options::links, "Convert target line numbers to links", "linksChkBox", Rebuild::Preview,
     "(after GO TO, GOTO, GOSUB, RUN, THEN,\nELSE, RESTORE, RESUME and TRAP)"},
    {&Options::lowerCase, "Lower case", "lowerChkBox", Rebuild::Preview,
     "(as if switching by [C=] + [Shift])"},
    {&Options::dblSize, "Double size font", "dblsizeChkBox", Rebuild::FontSize, nullptr},
    {&Options::format, "Format listing with spaces", "formatChkBox", Rebuild::Listing,
     "(replace lines like  IFA>0THENPRINT\"OK\"\nwith IF A>0 THEN PRINT \"OK\")"},
    {&Options::lineBreak, "Break long lines", "breakChkBox", Rebuild::Preview, nullptr},
    {&Options::indented, "Numbered list style", "indentedChkBox", Rebuild::Listing,
     "(line numbers aligned right; indented lines)"},
    {&Options::syntaxHighlighting, "Syntax highlighting", "synhltChkBox", Rebuild::Preview,
     nullptr},
    {&Options::lineSpacing, "Line spacing", "linespcChkBox", Rebuild::LineSpacing, nullptr},
    {&Options::copyWoff, "Copy C64 font file beside the HTML file ", "copywoffChkBox", Rebuild::Nothing,
     "(only if it isn't there already)"},
    {&Options::openBrowser, "Open generated HTML file in browser", "browserChkBox", Rebuild::Nothing,
     nullptr},
    {&Options::singleFile, "Font inside the HTML file", "singleFileChkBox", Rebuild::Nothing,
     "(the page needs no font file beside it)"},
    {&Options::xref, "Cross-reference", "xrefChkBox", Rebuild::Preview,
     "(each line names the lines that jump to it;\njumps to missing lines are marked)"},
    {&Options::withProgram, "Offer the program for download", "withProgramChkBox", Rebuild::Nothing,
     "(NAME.prg and NAME.txt beside the page)"},
    {&Options::standardCharacters, "Standard characters", "standardChkBox", Rebuild::Nothing,
     "(graphics copy as Unicode text)"},
}};

inline constexpr std::size_t kOptionCount = kOptionTable.size();

// The row of the option whose member is `member`.
constexpr const OptionRow& OptionRowOf(bool Options::*member) {
    for (const OptionRow& row : kOptionTable)
        if (row.member == member) return row;
    return kOptionTable.front();
}

}  // namespace listavo::window
