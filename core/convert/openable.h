#pragma once
// The kinds of file the layer opens, known by their names: programs, disk and
// tape images, text listings. The windows' open dialog and drops and the
// site's file picker all ask here, so that none of them turns away a file the
// converter reads.

#include <string>
#include <string_view>
#include <vector>

namespace listavo {

struct OpenableKind {
    std::string caption;                // "Programs"
    std::vector<std::string> patterns;  // "*.prg"; '?' stands for one character
};

// Programs, disk and tape images, text listings, in that order.
std::vector<OpenableKind> OpenableKinds();

// Whether a file of that name is one of those kinds (by its name only; a
// program is read whatever its name).
bool IsOpenableName(std::string_view fileName);

}  // namespace listavo
