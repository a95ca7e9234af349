/*
 * Builds the HTML page for a directory: head and style sheet, heading, credit line, then one
 * preformatted line per DirectoryLine. Each line is joined from lead, quoted part and tail, and
 * its entry number picks the matching items of links and downloads. PETSCII bytes become HTML
 * through AppendPETSCIIasHTML, or AppendReversed for a reversed quoted part.
 */
#include "page/index_page.h"

#include "charmap/petscii.h"
#include "media/directory_lines.h"

namespace listavo {

namespace {

// The machine shows reversed characters as their own glyphs, which the font
// holds 128 places above the plain ones.
void AppendReversed(std::string& out, std::uint8_t b, bool lowerCase) {
    // The OR sets the high bit of the screen code: 0x01 becomes 0x81, and a code that already has
    // the bit stays put.
    const char32_t cp = (lowerCase ? kLowerSetBase : kUpperSetBase) + (PETSCIItoC64(b) | 0x80);
    constexpr char kHex[] = "0123456789abcdef";
    out += "&#x0";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
    out += ';';
}

void AppendText(std::string& out, const std::string& petscii, bool lowerCase) {
    for (const char c : petscii) AppendPETSCIIasHTML(out, static_cast<std::uint8_t>(c), lowerCase, false);
}

}  // namespace

PageLines BuildIndexPage(const Directory& dir, std::string_view imageName,
                         const std::vector<std::optional<std::string>>& links, const Options& options,
                         const std::vector<std::optional<DownloadLinks>>& downloads) {
    Options o = options;
    o.lineBreak = false;  // a directory line never wraps
    o.indented = false;
    const std::string title = EscapeHTMLText(ReplaceControlCharacters(imageName));
    PageLines page = PageHead(title, o, 1, o.scale());
    // PageHead leaves the style sheet and the head open, so this rule joins them before both are
    // closed.
    page.emplace_back("pre a:hover { background-color: Yellow; }");
    page.emplace_back("</style>");
    page.emplace_back("</head>");
    page.emplace_back("<body>");
    page.emplace_back("<h1>Directory: " + title + "</h1>");
    page.push_back(CreditLine());
    page.emplace_back("<hr>");
    for (const DirectoryLine& l : DirectoryLines(dir)) {
        std::string line = "<pre>";
        AppendText(line, l.lead, o.lowerCase);
        // A line without an entry has a negative number, and links may be shorter than the
        // directory; both give null, so the pointer is tested before the optional.
        const std::optional<std::string>* link =
            l.entry >= 0 && static_cast<std::size_t>(l.entry) < links.size() ? &links[static_cast<std::size_t>(l.entry)]
                                                                             : nullptr;
        if (link && *link) line += "<a href=\"" + EscapeHTMLText(**link) + "\">";
        for (const char c : l.quoted) {
            if (l.reverse)
                AppendReversed(line, static_cast<std::uint8_t>(c), o.lowerCase);
            else
                AppendPETSCIIasHTML(line, static_cast<std::uint8_t>(c), o.lowerCase, false);
        }
        if (link && *link) line += "</a>";
        AppendText(line, l.tail, o.lowerCase);
        const std::optional<DownloadLinks>* files = l.entry >= 0 && static_cast<std::size_t>(l.entry) < downloads.size()
                                                        ? &downloads[static_cast<std::size_t>(l.entry)]
                                                        : nullptr;
        if (files && *files) {
            // Labelled in the machine's own letters, as the line is; the title names the file.
            const auto link = [&](const std::string& attributes, const std::string& name, const char* label) {
                AppendText(line, " ", o.lowerCase);
                // Attributes and name go in as they are, so DownloadLinks must hold them ready for
                // HTML.
                line += "<a " + attributes + " title=\"" + name + "\">";
                AppendText(line, label, o.lowerCase);
                line += "</a>";
            };
            // With the blank that link adds itself, PRG stands two blanks after the tail, TXT one
            // after PRG.
            AppendText(line, " ", o.lowerCase);
            link((*files)->prg, (*files)->prgName, "PRG");
            link((*files)->txt, (*files)->txtName, "TXT");
        }
        line += "</pre>";
        page.push_back(std::move(line));
    }
    page.emplace_back("</body>");
    page.emplace_back("</html>");
    return page;
}

}  // namespace listavo
