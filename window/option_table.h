#pragma once
// The window's options: one row each, in the order the settings file keeps
// them. Both faces build their check boxes from this table, the settings are
// read and written by it, and it says what a change has to redo, so another
// option is one more row.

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
    const char* key;      // in the settings file
    bool Options::*member;
    const char* caption;  // the check box's text
    const char* name;     // the check box's name, for tests and accessibility
    Rebuild rebuild;
};

inline constexpr std::array<OptionRow, 11> kOptionTable = {{
    {"Links", &Options::links, "Convert target line numbers to links", "linksChkBox", Rebuild::Preview},
    {"LowerCase", &Options::lowerCase, "Lower case", "lowerChkBox", Rebuild::Preview},
    {"DblSize", &Options::dblSize, "Double size font", "dblsizeChkBox", Rebuild::FontSize},
    {"Format", &Options::format, "Format listing with spaces", "formatChkBox", Rebuild::Listing},
    {"LineBreak", &Options::lineBreak, "Break long lines", "breakChkBox", Rebuild::Preview},
    {"Indented", &Options::indented, "Numbered list style", "indentedChkBox", Rebuild::Listing},
    {"SyntaxHighlighting", &Options::syntaxHighlighting, "Syntax highlighting", "synhltChkBox", Rebuild::Preview},
    {"LineSpacing", &Options::lineSpacing, "Line spacing", "linespcChkBox", Rebuild::LineSpacing},
    {"CopyWOFF", &Options::copyWoff, "Copy C64 font file beside the HTML file ", "copywoffChkBox", Rebuild::Nothing},
    {"OpenBrowser", &Options::openBrowser, "Open generated HTML file in browser", "browserChkBox", Rebuild::Nothing},
    {"SingleFile", &Options::singleFile, "Font inside the HTML file", "singleFileChkBox", Rebuild::Nothing},
}};

inline constexpr std::size_t kOptionCount = kOptionTable.size();

// The row of the option whose member is `member`.
constexpr const OptionRow& OptionRowOf(bool Options::*member) {
    for (const OptionRow& row : kOptionTable)
        if (row.member == member) return row;
    return kOptionTable.front();
}

}  // namespace listavo::window
