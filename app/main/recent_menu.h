#pragma once
// File > Open Recent as a Qt menu, from the window's recent list.

#include <functional>

#include "recent_files.h"

class QMenu;

namespace listavo::app {

// Rebuilds `menu` with one numbered action per item (disabled when there is
// none); `open` runs with the chosen item.
void FillRecentMenu(QMenu& menu, const window::RecentFiles& recent,
                    const std::function<void(const window::RecentItem&)>& open);

}  // namespace listavo::app
