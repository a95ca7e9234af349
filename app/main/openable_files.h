#pragma once
// The kinds of file the window opens. One table feeds the open dialog's filter
// and decides which dropped files the window accepts, so the two never differ.

#include <QString>

namespace listavo::app {

struct OpenableKind {
    const char* suffix;   // without the dot, matched in any letter case
    const char* caption;  // the filter entry; kinds of one caption share it
};

// Adding a kind is one row here.
inline constexpr OpenableKind kOpenableKinds[] = {
    {"prg", ".prg files"},
};

// The open dialog's filter in Qt notation: one entry for every kind the window
// opens when there are several, then one per caption, then all files.
QString OpenDialogFilter();

// Whether a file of that name is one the window opens (by its suffix only).
bool IsOpenableName(const QString& fileName);

}  // namespace listavo::app
