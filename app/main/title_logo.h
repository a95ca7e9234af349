#pragma once

#include <QPixmap>

namespace listavo::app {

inline constexpr int kTitleLogoWidth = 212;
inline constexpr int kTitleLogoHeight = 64;

// The product name as the machine's screen would show it, drawn in our own
// font: a lilac border around a light grey field with dark and green letters,
// and, when `withCursor`, the green block cursor on the line below.
QPixmap DrawTitleLogo(bool withCursor);

// A small square picture for the window and the desktop entry.
QPixmap DrawAppIcon(int size);

}  // namespace listavo::app
