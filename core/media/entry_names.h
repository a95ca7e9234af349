#pragma once
// The names an entry goes by outside the image: as text, as a page file, and
// matched against the machine's wildcards.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "media/directory.h"

namespace listavo {

// The entry's PETSCII name as UTF-8 text in the font's code points (what the
// window shows and the page title carries). Graphic characters become the
// font's private-use characters; nothing of it is a control character.
std::string EntryDisplayName(std::string_view petsciiName);

// How messages and the window call an entry: `games.d64 › HELLO`.
std::string EntryLabel(const Media& media, const DirEntry& entry);

// `name` against a pattern typed by the user as UTF-8: `*` matches the rest of
// the name, `?` any one character; ASCII letters match either case.
bool MatchesWildcard(std::string_view petsciiName, std::string_view pattern);

// The entry's name as a file name safe on every common file system (without
// extension): only letters, digits and a few marks, no leading or trailing
// dot, no Windows device name. Letter case is kept.
std::string PageFileBase(std::string_view petsciiName);

// The folder name a site takes after its image's file name without extension
// (UTF-8): never ".", ".." nor hidden, no trailing dot or blank, no Windows
// device name; otherwise as it is.
std::string SiteFolderName(std::string_view stem);

// Hands out page file names (without ".html") that are safe on every common
// file system: only letters, digits and a few marks, no leading dot, no
// Windows device name, unique regardless of letter case within one folder.
class PageNamer {
public:
    PageNamer();  // "index" is taken from the start
    std::string Take(std::string_view petsciiName);

private:
    std::unordered_set<std::string> taken_;  // lower case
    // Per base name, the suffix to try next: equal names cost no search each.
    std::unordered_map<std::string, int> nextSuffix_;
};

}  // namespace listavo
