#pragma once

#include <QPixmap>

#include "logo_picture.h"  // the picture both windows show

namespace listavo::app {

inline constexpr int kTitleLogoWidth = window::logo::kWidth;
inline constexpr int kTitleLogoHeight = window::logo::kHeight;

// The product name as the machine's screen would show it, drawn in our own
// font: a lilac border around a light grey field with dark and green letters,
// and, when `withCursor`, the green block cursor on the line below.
QPixmap DrawTitleLogo(bool withCursor);

// A small square picture for the window and the desktop entry.
QPixmap DrawAppIcon(int size);

}  // namespace listavo::app
