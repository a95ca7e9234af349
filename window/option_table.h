#pragma once
// The window's options are the core's rows (kOptionTable in options.h): both
// faces build their check boxes from them, and a row says what a change has
// to redo in the preview.

#include "options.h"

namespace listavo::window {

using listavo::kOptionTable;
using listavo::OptionRow;
using listavo::OptionRowOf;
using listavo::Rebuild;

inline constexpr std::size_t kOptionCount = kOptionTable.size();

}  // namespace listavo::window
