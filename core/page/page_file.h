#pragma once
// The files an export writes: the page, and the web font beside it.

#include <cstdint>
#include <span>
#include <string>

#include "files/calendar_time.h"
#include "page/html_page.h"
#include "status.h"

namespace listavo {

// The file name the page's style sheet loads the web font from.
inline constexpr std::string_view kWebFontFileName = "C64_Pro_Mono-STYLE.woff";

// The date the web font file has carried since it was first published, in
// local time: copies and archives give it the same.
inline constexpr CalendarTime kWebFontTime{2014, 8, 31, 0, 58, 56};

// Creates or replaces `path` with exactly `bytes`; a failure leaves the old
// file as it was (see ReplaceWholeFile).
Status WriteFileBytes(const std::string& path, std::string_view bytes);

// The page lines, each followed by CR LF, no byte-order mark. Creates or replaces `path`.
Status WritePageFile(const std::string& path, const PageLines& lines);

// Writes `woff` as kWebFontFileName into `directory` (a directory part: empty
// or ending in a separator) unless a font of that name is already there, then
// dates it 31 August 2014, 00:58:56 local time. Failing to date it is no error.
// A file of that name that is empty or no WOFF is replaced; any other stays.
// The font is written as pages are (whole, or not at all), never through a link.
Status CopyFontFile(const std::string& directory, std::span<const std::uint8_t> woff);

}  // namespace listavo
