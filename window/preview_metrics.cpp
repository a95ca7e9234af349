/*
 * Converts a font scale and an indent in points into the preview's pixel sizes.
 */
#include "preview_metrics.h"

#include <algorithm>
#include <cmath>

#include "page/html_page.h"

namespace listavo::window {

PreviewMetrics MetricsOf(int scale, bool lineSpacing, double hangingIndentPoints) {
    scale = std::max(scale, 1);
    PreviewMetrics m;
    m.fontPoints = 6 * scale;  // 6 points are 8 pixels at 96 dpi
    m.cellPixels = PageFontPixels(scale);
    m.rowPixels = PageRowPixels(scale, lineSpacing);
    // 72 points make 96 pixels: 18 points give 24, and a negative indent gives 0.
    m.hangingIndentPixels = int(std::lround(std::max(hangingIndentPoints, 0.0) * 96.0 / 72.0));
    return m;
}

}  // namespace listavo::window
