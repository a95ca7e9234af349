#pragma once

#include <QFont>
#include <QString>

namespace listavo::app {

// Makes our embedded PETSCII TrueType font available to this process (once;
// it stays registered until the process ends) and returns the family name the
// font database gives it. Empty when the build carries no font or it cannot
// be registered.
QString RegisterPreviewFont();

// The registered family, or the platform's fixed-pitch font as a stand-in.
QFont PreviewFont();

}  // namespace listavo::app
