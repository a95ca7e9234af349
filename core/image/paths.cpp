/*
 * Splits path strings into folder, name and extension, and converts paths to and from UTF-8. The
 * cutting functions share one split: NameStart finds where the name begins, and ExtensionDot
 * accepts only a dot behind that point. They work on the characters alone and never ask the file
 * system.
 */
#include "image/paths.h"

namespace listavo {

namespace {

// The result equals path.size() when the path ends with a separator, which makes the name empty.
std::size_t NameStart(std::string_view path, std::string_view separators) {
    const std::size_t i = path.find_last_of(separators);
    return i == std::string_view::npos ? 0 : i + 1;
}

// Index of the extension's dot in path, or npos. A dot that starts the name is no extension.
std::size_t ExtensionDot(std::string_view path, std::string_view separators) {
    const std::size_t start = NameStart(path, separators);
    const std::size_t dot = path.rfind('.');
    // In "a.b/c" the last dot is at 1 but the name starts at 4, so the folder's dot is not taken.
    return (dot == std::string_view::npos || dot <= start) ? std::string_view::npos : dot;
}

}  // namespace

std::string DirectoryPart(std::string_view path, std::string_view separators) {
    return std::string(path.substr(0, NameStart(path, separators)));
}

std::string FileNameWithoutExtension(std::string_view path, std::string_view separators) {
    const std::size_t start = NameStart(path, separators);
    const std::size_t dot = ExtensionDot(path, separators);
    return std::string(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension, std::string_view separators) {
    const std::size_t dot = ExtensionDot(path, separators);
    // Without an extension dot is npos, and substr then keeps the whole path.
    std::string out(path.substr(0, dot));
    out += extension;
    return out;
}

bool EndsWithSeparator(std::string_view path, std::string_view separators) {
    return !path.empty() && separators.find(path.back()) != std::string_view::npos;
}

bool IsWindowsDeviceName(std::string_view fileName) {
    // Cut at the first dot, not the last: "nul.tar.gz" must give "nul".
    std::string base(fileName.substr(0, fileName.find('.')));
    for (char& c : base) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
    if (base == "conin$" || base == "conout$") return true;
    if (!base.starts_with("com") && !base.starts_with("lpt")) return false;
    // Both prefixes are three long, so substr(3) stays in range; "com10" leaves "10", which
    // matches nothing below.
    const std::string_view number = std::string_view(base).substr(3);
    // The port number: a digit, or a superscript one, two or three.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

std::filesystem::path PathFromUtf8(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace listavo
