/*
 * Builds message fragments from file states and system errors, with an empty string meaning there
 * is nothing to report.
 */
#include "files/file_reasons.h"

namespace listavo {

namespace fs = std::filesystem;

std::string NotAFileReason(const fs::file_status& st) {
    // A status whose lookup failed (file_type::none) does not count as existing, so it gives no
    // reason either.
    if (!fs::exists(st) || fs::is_regular_file(st)) return {};
    return fs::is_directory(st) ? "is a folder" : "is a pipe or device, not a file";
}

std::string NotAFileMessage(const std::string& path, const fs::file_status& st, std::string_view what) {
    const std::string why = NotAFileReason(st);
    if (why.empty()) return {};
    return path + " " + why + "; " + std::string(what) + " is read from a file";
}

std::string ReasonSuffix(int error) {
    // Zero is tested first because message(0) would still return text.
    return error == 0 ? std::string() : ": " + std::generic_category().message(error);
}

std::string ReasonSuffix(const std::error_code& ec) { return ec ? ": " + ec.message() : std::string(); }

}  // namespace listavo
