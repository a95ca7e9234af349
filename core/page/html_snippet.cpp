#include "page/html_snippet.h"

#include <algorithm>

#include "page/html_page.h"
#include "page/page_file.h"

namespace listavo {

namespace {

constexpr std::string_view kFontFamily = "Listavo PETSCII Snippet";

// Host pages style bare elements, often with !important; every rule here is
// important too.
std::string Important(std::string_view declarations) {
    std::string out;
    std::size_t start = 0;
    while (start < declarations.size()) {
        std::size_t end = declarations.find(';', start);
        if (end == std::string_view::npos) end = declarations.size();
        std::string_view d = declarations.substr(start, end - start);
        d.remove_prefix(std::min(d.size(), d.find_first_not_of(' ')));
        if (!d.empty()) out += " " + std::string(d.substr(0, d.find_last_not_of(' ') + 1)) + " !important;";
        start = end + 1;
    }
    return out;
}

std::string Rule(std::string_view selectors, std::string_view declarations) {
    return std::string(selectors) + " {" + Important(declarations) + " }";
}

// A page rule "pre X { D; }" as "SCOPE pre X { D !important; }".
std::string Scoped(const std::string& pageRule, std::string_view scope) {
    const std::size_t open = pageRule.find('{');
    const std::size_t close = pageRule.rfind('}');
    const std::string_view rule = pageRule;
    return Rule(std::string(scope) + " " + std::string(rule.substr(0, open - 1)),
                rule.substr(open + 1, close - open - 1));
}

// Letters and digits of the program's name, for ids that another snippet on
// the same page does not share.
std::string IdPrefix(std::string_view programName) {
    std::string out = "lv-";
    for (const char c : programName) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
    }
    return out + "-L";
}

}  // namespace

std::string BuildHTMLSnippet(const Listing& listing, std::string_view programName, const Options& o, int numberWidth,
                             int scale, std::span<const std::uint8_t> webFont) {
    // The :not() of an id that no element carries matches everything and
    // lends every rule an id's weight: host rules built of elements, classes
    // and one id, important or not, lose to ours inside the block.
    const std::string scope = "." + std::string(kSnippetClass) + ":not(#" + std::string(kSnippetClass) + "-none)";
    std::string out;
    const auto line = [&out](std::string_view s) {
        out += s;
        out += "\r\n";
    };
    line("<div class=\"" + std::string(kSnippetClass) + "\">");
    line("<style type=\"text/css\">");
    const std::string source = o.singleFile && !webFont.empty()
                                   ? "url(\"data:font/woff;base64," + Base64(webFont) + "\")"
                                   : "url(\"" + std::string(kWebFontFileName) + "\")";
    line("@font-face { font-family: \"" + std::string(kFontFamily) + "\"; src: " + source + " format(\"woff\"); }");
    // Cut every tie to the host's styles first: the block starts from the
    // initial values, and everything inside inherits from it alone.
    line(Rule(scope, "all: initial; display: block; background-color: White; color: Black; text-align: left"));
    line(Rule(scope + " *", "all: unset"));
    line(Rule(scope + " style", "display: none"));
    std::string pre = "display: block; margin: 0; padding: 0; letter-spacing: 0; word-spacing: 0; "
                      "font-family: \"" + std::string(kFontFamily) + "\", monospace; font-weight: normal; "
                      "font-style: normal; font-size: " + std::to_string(PageFontPixels(scale)) +
                      "px; line-height: " + std::to_string(PageRowPixels(scale, o.lineSpacing)) + "px; ";
    pre += o.lineBreak ? "white-space: pre-wrap; overflow-wrap: break-word" : "white-space: pre";
    if (o.indented) {
        const int indent = HangingIndentPixels(scale, numberWidth);
        pre += "; padding-left: " + std::to_string(indent) + "px; text-indent: " + std::to_string(-indent) + "px";
    }
    line(Rule(scope + " pre", pre));
    if (o.links) line(Rule(scope + " pre a[href]", "text-decoration: underline; cursor: pointer"));
    for (const std::string& rule : ListingStyleRules(o)) line(Scoped(rule, scope));
    line("</style>");
    out += ListingLinesText(listing, o, IdPrefix(programName));
    line("</div>");
    return out;
}

}  // namespace listavo
