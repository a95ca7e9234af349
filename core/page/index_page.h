#pragma once
// The page that shows a disk's or tape's directory as the machine lists it,
// each published program's name a link to its page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/directory.h"
#include "options.h"
#include "page/html_page.h"

namespace listavo {

// links[i]: the page file of dir.entries[i], or nothing for an entry without
// a page; downloads[i], when there, the program and text it offers, linked at
// the end of the entry's line. `imageName` (UTF-8) titles the page. Reads
// lowerCase, lineSpacing and the scale from `options`; the directory never
// wraps or indents.
PageLines BuildIndexPage(const Directory& dir, std::string_view imageName,
                         const std::vector<std::optional<std::string>>& links, const Options& options,
                         const std::vector<std::optional<DownloadLinks>>& downloads = {});

}  // namespace listavo
