#pragma once
// Where the window stands on the desktop between runs: its size and position
// as the settings file keeps them, and the rule that brings a remembered
// place back onto the screens there are now (a monitor unplugged, a smaller
// resolution, another scale).

#include <optional>
#include <span>

namespace listavo::window {

// A rectangle in the desktop's coordinates (logical pixels).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The window's inside (without title bar and borders), and whether it was
// maximized; a maximized window keeps the place it returns to.
struct WindowPlace {
    ScreenRect rect;
    bool maximized = false;
    bool operator==(const WindowPlace&) const = default;
};

// What the title bar and borders add around the inside.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// `saved` moved, and shrunk where needed (never below `minimum`), so that
// the window with its frame lies inside the available area of one screen: the
// one it overlaps most, or, off every screen, the nearest. Unchanged when it
// already lies inside one. Nothing when there is no screen.
std::optional<ScreenRect> PlaceOnScreens(const ScreenRect& saved, std::span<const ScreenRect> available,
                                         const FrameMargins& frame, int minimumWidth, int minimumHeight);

}  // namespace listavo::window
