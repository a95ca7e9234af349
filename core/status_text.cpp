/*
 * Turns a status code into the words people read and the short name programs read. Wording and
 * CodeName each switch over Code without a default, so a new code needs a case in both; without
 * one it falls to the return after the switch. Status::Error calls Wording when the status is
 * made, and the message then travels with the code.
 */
#include "status.h"

namespace listavo {

Message Wording(Code code, const std::string& subject, const std::string& detail) {
    // A fault of bytes that no path names is headed by where they came from.
    const std::string from = subject.empty() ? std::string() : subject + ": ";
    switch (code) {
        case Code::None: return {MessageKind::Information, {}};
        case Code::Other: return {MessageKind::Error, subject + detail};
        case Code::FileNotFound: return {MessageKind::Error, "Cannot find file " + subject};
        // The detail brings its own separator: ": Permission denied" for a.txt gives "Error
        // opening file a.txt: Permission denied".
        case Code::FileNotOpened: return {MessageKind::Error, "Error opening file " + subject + detail};
        case Code::FileNotRead: return {MessageKind::Error, "Error reading file " + subject};
        // Without a subject the sentence stands alone; with "x.prg" it starts "x.prg: Too short
        // file".
        case Code::TooShort: return {MessageKind::Error, from + "Too short file to be a valid BASIC program."};
        case Code::TooLarge: return {MessageKind::Error, from + "This program would be too large for a Plus/4!"};
        case Code::TooLargeForMachine:
            // The subject stands in mid-sentence, so it has to bring its article, as in "a C64".
            return {MessageKind::Error, "This program would be too large for " + subject + "!"};
        // Worded as information, yet such a Status is not ok(), because its code is not None; only
        // the message's kind tells it from an error.
        case Code::EmptyProgram: return {MessageKind::Information, "Empty program."};
        case Code::NotBasic: return {MessageKind::Error, "Not a valid BASIC program."};
        case Code::LineNumbersFall: return {MessageKind::Error, "Error in line numbering."};
        case Code::FileNotCreated: return {MessageKind::Error, "Couldn't create file " + subject + detail};
        // Here the detail goes in parentheses, so it must come without a leading colon, unlike
        // that of FileNotOpened.
        case Code::ImageTruncated: return {MessageKind::Error, from + "the image is truncated (" + detail + ")."};
        case Code::ImageSizeOdd: return {MessageKind::Error, from + "the image has an unexpected size (" + detail + ")."};
        case Code::ImageNoDirectory: return {MessageKind::Error, from + "the image is too short to hold a directory."};
        case Code::ImageTooLarge: return {MessageKind::Error, from + "too large for a disk or tape image."};
        case Code::NotP00: return {MessageKind::Error, from + "not a PC64 file (no C64File header)."};
        case Code::TapeTooShort: return {MessageKind::Error, from + "too short to be a tape image."};
    }
    return {MessageKind::Error, {}};
}

// The views point at string literals, so they stay valid for the program's life. Programs read
// these names, so rewording one can break a comparison.
std::string_view CodeName(Code code) {
    switch (code) {
        case Code::None: return "none";
        case Code::Other: return "other";
        case Code::FileNotFound: return "file-not-found";
        case Code::FileNotOpened: return "file-not-opened";
        case Code::FileNotRead: return "file-not-read";
        case Code::TooShort: return "too-short";
        case Code::TooLarge: return "too-large";
        case Code::TooLargeForMachine: return "too-large-for-machine";
        case Code::EmptyProgram: return "empty-program";
        case Code::NotBasic: return "not-basic";
        case Code::LineNumbersFall: return "line-numbers-fall";
        case Code::FileNotCreated: return "file-not-created";
        case Code::ImageTruncated: return "image-truncated";
        case Code::ImageSizeOdd: return "image-size-odd";
        case Code::ImageNoDirectory: return "image-no-directory";
        case Code::ImageTooLarge: return "image-too-large";
        case Code::NotP00: return "not-p00";
        case Code::TapeTooShort: return "tape-too-short";
    }
    return "other";
}

}  // namespace listavo
