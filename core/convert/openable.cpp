/*
 * Answers by file name alone which files can be opened, and gives the name patterns for each kind.
 * Image and text names are left to their own modules; only the program ending is tested here.
 */
#include "convert/openable.h"

#include "image/paths.h"
#include "media/media_image.h"
#include "text/text_file.h"

namespace listavo {
namespace {

// A program is read whatever its name; this is the name it usually has.
constexpr std::string_view kProgramPattern = "*.prg";

// Something must stand before the dot: "a.PRG" passes, ".prg" does not. Only ASCII capitals are
// folded, whatever the locale.
bool IsProgramName(std::string_view fileName) {
    const std::string_view name = fileName.substr(DirectoryPart(fileName).size());
    if (name.size() <= 4 || name[name.size() - 4] != '.') return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = name[name.size() - 3 + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != "prg"[i]) return false;
    }
    return true;
}

}  // namespace

std::vector<OpenableKind> OpenableKinds() {
    return {{"Programs", {std::string(kProgramPattern)}},
            {"Disk and tape images", ImageNamePatterns()},
            {"Text listings", TextListingPatterns()}};
}

bool IsOpenableName(std::string_view fileName) {
    const std::string name(fileName);
    return IsProgramName(name) || HasImageExtension(name) || IsTextListingPath(name);
}

}  // namespace listavo
