/*
 * Fits a remembered window rectangle onto one of the screens at hand. PlaceOnScreens works on the
 * rectangle with its frame added: it picks a screen by shared area, or by distance when none is
 * shared, then shrinks and shifts the window and takes the frame off again. Nothing is kept
 * between calls.
 */
#include "window_place.h"

#include <algorithm>
#include <cstdint>

namespace listavo::window {
namespace {

std::int64_t Overlap(const ScreenRect& a, const ScreenRect& b) {
    const std::int64_t w = std::int64_t(std::min(a.x + a.width, b.x + b.width)) - std::max(a.x, b.x);
    const std::int64_t h = std::int64_t(std::min(a.y + a.height, b.y + b.height)) - std::max(a.y, b.y);
    // Both must be positive: two negative extents would multiply to a positive area.
    return (w > 0 && h > 0) ? w * h : 0;
}

// How far apart two rectangles are, squared; 0 when they touch or overlap.
std::int64_t Distance(const ScreenRect& a, const ScreenRect& b) {
    const auto gap = [](std::int64_t lo1, std::int64_t hi1, std::int64_t lo2, std::int64_t hi2) {
        // Spans 0..10 and 15..20 give 15 - 10 = 5; overlapping ones give 0.
        return std::max<std::int64_t>({0, lo2 - hi1, lo1 - hi2});
    };
    const std::int64_t dx = gap(a.x, std::int64_t(a.x) + a.width, b.x, std::int64_t(b.x) + b.width);
    const std::int64_t dy = gap(a.y, std::int64_t(a.y) + a.height, b.y, std::int64_t(b.y) + b.height);
    return dx * dx + dy * dy;
}

// `start` within [lo, lo + room - size]; at `lo` when the size exceeds the room.
int Clamp(int start, int size, int lo, int room) { return std::max(lo, std::min(start, lo + room - size)); }

}  // namespace

std::optional<ScreenRect> PlaceOnScreens(const ScreenRect& saved, std::span<const ScreenRect> available,
                                         const FrameMargins& frame, int minimumWidth, int minimumHeight) {
    if (available.empty()) return std::nullopt;
    const int width = std::max(saved.width, minimumWidth);
    const int height = std::max(saved.height, minimumHeight);
    const ScreenRect outer{saved.x - frame.left, saved.y - frame.top, width + frame.left + frame.right,
                           height + frame.top + frame.bottom};
    const ScreenRect* best = &available.front();
    // Starting at -1 lets the first screen win whatever its overlap, which also sets a real
    // distance to compare with.
    std::int64_t bestOverlap = -1, bestDistance = 0;
    for (const ScreenRect& screen : available) {
        const std::int64_t overlap = Overlap(outer, screen);
        const std::int64_t distance = Distance(outer, screen);
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &screen;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    const ScreenRect& area = *best;
    ScreenRect out;
    // The minimum is applied last and so wins over a screen too small for it.
    out.width = std::max(minimumWidth, std::min(width, area.width - frame.left - frame.right));
    out.height = std::max(minimumHeight, std::min(height, area.height - frame.top - frame.bottom));
    // A framed width of 820 at x 1900 on a screen 0..1920 moves to 1100; a left border of 10 puts
    // the inside at 1110.
    out.x = Clamp(outer.x, out.width + frame.left + frame.right, area.x, area.width) + frame.left;
    out.y = Clamp(outer.y, out.height + frame.top + frame.bottom, area.y, area.height) + frame.top;
    return out;
}

}  // namespace listavo::window
