#pragma once
// The listing as one block of HTML to paste into someone else's page: a blog
// post, a content management system, a forum that takes HTML.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "listing/listing.h"
#include "options.h"

namespace listavo {

// The class every rule of a snippet is scoped to.
inline constexpr std::string_view kSnippetClass = "listavo-snippet";

// One <div> holding its own style sheet and the listing's <pre> lines, CR LF
// line ends. The rules reach only inside the block and override whatever the
// host page says about the elements there, so neither side breaks the other.
// The options apply as on the page; with singleFile on (and `webFont` given)
// the font is inside as a data: URI, otherwise it is loaded from the web
// font's file name beside the host page. Line ids carry the program's name,
// so that two snippets on one page keep their links apart.
std::string BuildHTMLSnippet(const Listing& listing, std::string_view programName, const Options& options,
                             int numberWidth, int scale, std::span<const std::uint8_t> webFont = {});

}  // namespace listavo
