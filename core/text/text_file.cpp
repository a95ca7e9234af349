/*
 * Decides by suffix whether a path is a text listing, and reads such a file whole. ReadTextFile
 * checks existence, kind and size before it opens the file, and returns a failure as a Status with
 * empty text. The path test and the dialog patterns share kTextSuffixes, so a new suffix reaches
 * both.
 */
#include "text/text_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/file_reasons.h"
#include "image/paths.h"

namespace listavo {

namespace fs = std::filesystem;

namespace {

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 characters stay intact.
std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

constexpr std::string_view kTextSuffixes[] = {".txt", ".bas"};

}  // namespace

bool IsTextListingPath(const std::string& path) {
    const std::string lower = LowerAscii(path);
    const std::string name = lower.substr(DirectoryPart(lower).size());
    // A name must have something before the suffix: "a.BAS" passes, a bare ".bas" doesn't.
    for (const std::string_view suffix : kTextSuffixes)
        if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
    return false;
}

std::vector<std::string> TextListingPatterns() {
    std::vector<std::string> patterns;
    for (const std::string_view suffix : kTextSuffixes) patterns.push_back("*" + std::string(suffix));
    return patterns;
}

TextFile ReadTextFile(const std::string& path) {
    const fs::path p = PathFromUtf8(path);
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (!fs::exists(st)) return {Status::Error(Code::FileNotFound, path), {}};
    // A pipe or device gives no size to check, and may never end.
    if (const std::string refusal = NotAFileMessage(path, st, "a text listing"); !refusal.empty())
        return {Status::Error(refusal), {}};
    if (fs::file_size(p, ec) > kMaxTextFileSize) return {Status::Error(path + " is too large to be a text listing."), {}};
    // Cleared so that ReasonSuffix can't get a value left by an earlier call.
    errno = 0;
    // Binary mode leaves line ends as they are; the tokenizer takes LF, CR LF and a lone CR.
    std::ifstream in(p, std::ios::binary);
    if (!in) return {Status::Error(Code::FileNotOpened, path, ReasonSuffix(errno)), {}};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {Status::Error(Code::FileNotRead, path), {}};
    return {Status::Success(), std::move(text)};
}

}  // namespace listavo
