#pragma once
// The preview's sizes in pixels, the same for every face: the page's type at
// the chosen scale, so that a listing looks in the window as it does in the
// browser. Pixels are at 96 dots per inch; a face on a denser screen
// multiplies them by its own ratio.

#include "face.h"

namespace listavo::window {

struct PreviewMetrics {
    int fontPoints = 6;           // the font size a face asks its toolkit for (one em = one cell)
    int cellPixels = 8;           // one character's advance and height
    int rowPixels = 8;            // from one row's top to the next's
    int hangingIndentPixels = 0;  // where continuation rows start
    // The row pitch as a share of the font's line, for toolkits that take it so.
    double RowHeightPercent() const { return 100.0 * rowPixels / cellPixels; }
};

PreviewMetrics MetricsOf(int scale, bool lineSpacing, double hangingIndentPoints = 0);
inline PreviewMetrics MetricsOf(const PreviewSettings& s) {
    return MetricsOf(s.scale, s.lineSpacing, s.hangingIndentPoints);
}

}  // namespace listavo::window
