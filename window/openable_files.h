#pragma once
// The kinds of file the window opens. One table feeds the open dialog's filter
// and decides which dropped files the window accepts, so the two never differ.

#include <string>
#include <string_view>
#include <vector>

namespace listavo::window {

struct OpenableKind {
    const char* suffix;   // without the dot, matched in any letter case
    const char* caption;  // the filter entry; kinds of one caption share it
};

// Adding a kind is one row here.
inline constexpr OpenableKind kOpenableKinds[] = {
    {"prg", "Plus/4 BASIC programs"}, {"d64", "Plus/4 BASIC programs"}, {"d71", "Plus/4 BASIC programs"},
    {"d81", "Plus/4 BASIC programs"}, {"t64", "Plus/4 BASIC programs"}, {"p00", "Plus/4 BASIC programs"},
    {"txt", "Text listings"},         {"bas", "Text listings"},
};

// One entry of a file dialog's type list: its caption and its name patterns.
struct DialogFilter {
    std::string caption;
    std::vector<std::string> patterns;  // "*.prg", or "*" for every file
    bool operator==(const DialogFilter&) const = default;
};

// The open dialog's type list: one entry per caption, in the table's order,
// then all files.
std::vector<DialogFilter> OpenDialogFilters();

// Whether a file of that name is one the window opens (by its suffix only).
bool IsOpenableName(std::string_view fileName);

}  // namespace listavo::window
