/*
 * Turns an entry's PETSCII name into the forms used outside the image: display text, a label for
 * messages, a page file name, and one side of a wildcard match. Characters go through the PETSCII
 * table one by one; for file names, what is not allowed then becomes an underscore. PageNamer
 * builds on PageFileBase and remembers in lower case what it has handed out, so one PageNamer must
 * serve all pages of a folder.
 */
#include "media/entry_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "charmap/petscii.h"
#include "image/paths.h"

namespace listavo {

namespace {

char32_t AsciiLower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return s;
}

// Decodes UTF-8 leniently: a bad byte stands for itself.
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xE2 shifted right by 4 is 14, so three
        // bytes. A stray continuation byte counts as one.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, so the loop never reads
        // past it.
        if (len == 1 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The mask leaves the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes.
        char32_t cp = c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

bool SafeInFileName(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
    // Marks that need no quoting in a file name, a URL or an HTML attribute.
    return c == U'-' || c == U'_' || c == U'.' || c == U'!' || c == U'(' || c == U')' || c == U'+' || c == U',' ||
           c == U'=' || c == U'@' || c == U'~' || c == U'$';
}


}  // namespace

std::string EntryDisplayName(std::string_view petsciiName) {
    std::string out;
    for (const char c : petsciiName) AppendPETSCIIasUTF8(out, static_cast<std::uint8_t>(c), false);
    return out;
}

std::string EntryLabel(const Media& media, const DirEntry& entry) {
    return media.name + " \xE2\x80\xBA " + EntryDisplayName(entry.name);
}

bool MatchesWildcard(std::string_view petsciiName, std::string_view pattern) {
    const std::vector<char32_t> p = CodePoints(pattern);
    std::size_t i = 0;
    for (const char32_t pc : p) {
        // Whatever follows the star in the pattern is not looked at: "A*B" matches "AX" too.
        if (pc == U'*') return true;
        if (i >= petsciiName.size()) return false;
        const char32_t nc = PETSCIItoCodePoint(static_cast<std::uint8_t>(petsciiName[i++]), false);
        if (pc != U'?' && AsciiLower(pc) != AsciiLower(nc)) return false;
    }
    // Without a star the lengths must agree, so an empty pattern matches only an empty name.
    return i == petsciiName.size();
}

// An entry whose base is "index" in any letter case therefore gets a suffix from the first one on.
PageNamer::PageNamer() { taken_.insert("index"); }

std::string PageFileBase(std::string_view petsciiName) {
    std::string base;
    for (const char c : petsciiName) {
        const auto b = static_cast<std::uint8_t>(c);
        // Shifted letters are the lower-case letters of the other character
        // set; as such they keep names apart that differ only in them.
        if ((b >= 0xC1 && b <= 0xDA) || (b >= 0x61 && b <= 0x7A)) {
            // The low five bits number the letter from 1: both 0xC1 and 0x61 give 'a'.
            base += static_cast<char>('a' + (b & 0x1F) - 1);
            continue;
        }
        const char32_t cp = PETSCIItoCodePoint(b, false);
        // The cast loses nothing, as SafeInFileName lets only ASCII through.
        base += SafeInFileName(cp) ? static_cast<char>(cp) : '_';
    }
    // Windows drops trailing dots and blanks; a leading dot hides the file.
    if (!base.empty() && base.front() == '.') base.front() = '_';
    if (!base.empty() && base.back() == '.') base.back() = '_';
    if (base.empty()) base = "_";
    // The underscore goes before the first dot, or at the end when there is none, since find then
    // returns npos and min cuts it to the size: "CON" becomes "CON_".
    if (IsWindowsDeviceName(base)) base.insert(std::min(base.find('.'), base.size()), 1, '_');
    return base;
}

std::string SiteFolderName(std::string_view stem) {
    std::string name(stem);
    if (name.empty()) return "_";
    // ".." would put the site into the parent folder, "." into the image's own.
    if (name.front() == '.') name.front() = '_';
    if (name.back() == '.' || name.back() == ' ') name.back() = '_';
    if (IsWindowsDeviceName(name)) name.insert(std::min(name.find('.'), name.size()), 1, '_');
    return name;
}

std::string PageNamer::Take(std::string_view petsciiName) {
    const std::string base = PageFileBase(petsciiName);
    const std::string lowerBase = Lower(base);
    std::string name = base;
    if (taken_.contains(lowerBase)) {
        // The reference keeps the counter in the map up to date: equal names become HELLO,
        // HELLO_2, HELLO_3. The loop is still needed, because an entry may itself be called
        // HELLO_2.
        int& n = nextSuffix_.try_emplace(lowerBase, 2).first->second;
        do {
            name = base + "_" + std::to_string(n++);
        } while (taken_.contains(Lower(name)));
    }
    taken_.insert(Lower(name));
    return name;
}

}  // namespace listavo
