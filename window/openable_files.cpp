/*
 * Builds the open dialog's type list from the core's kinds and passes name checks on to the core.
 */
#include "openable_files.h"

#include "convert/openable.h"

namespace listavo::window {

std::vector<DialogFilter> OpenDialogFilters() {
    std::vector<DialogFilter> filters{{"Commodore BASIC programs", {}}};
    for (const OpenableKind& kind : OpenableKinds()) {
        filters.push_back({kind.caption, kind.patterns});
        // front() is fetched anew each time, since push_back may move the entries.
        filters.front().patterns.insert(filters.front().patterns.end(), kind.patterns.begin(), kind.patterns.end());
    }
    filters.push_back({"All files", {"*"}});
    return filters;
}

bool IsOpenableName(std::string_view fileName) { return listavo::IsOpenableName(fileName); }

}  // namespace listavo::window
