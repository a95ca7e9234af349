#pragma once
// The kinds of file the window opens: those the core's readers take. The
// open dialog's filter and the test for dropped files both ask the core, so
// the window never refuses what the converter reads.

#include <string>
#include <string_view>
#include <vector>

namespace listavo::window {

// One entry of a file dialog's type list: its caption and its name patterns.
struct DialogFilter {
    std::string caption;
    std::vector<std::string> patterns;  // "*.prg", or "*" for every file
    bool operator==(const DialogFilter&) const = default;
};

// The open dialog's type list: every kind the window opens first, then
// programs, images and text listings each alone, then all files.
std::vector<DialogFilter> OpenDialogFilters();

// Whether a file of that name is one the window opens (by its name only).
bool IsOpenableName(std::string_view fileName);

}  // namespace listavo::window
