#include "status.h"

namespace listavo {

Message Wording(Code code, const std::string& subject, const std::string& detail) {
    // A fault of bytes that no path names is headed by where they came from.
    const std::string from = subject.empty() ? std::string() : subject + ": ";
    switch (code) {
        case Code::None: return {MessageKind::Information, {}};
        case Code::Other: return {MessageKind::Error, subject + detail};
        case Code::FileNotFound: return {MessageKind::Error, "Cannot find file " + subject};
        case Code::FileNotOpened: return {MessageKind::Error, "Error opening file " + subject + detail};
        case Code::FileNotRead: return {MessageKind::Error, "Error reading file " + subject};
        case Code::TooShort: return {MessageKind::Error, from + "Too short file to be a valid BASIC program."};
        case Code::TooLarge: return {MessageKind::Error, from + "This program would be too large for a Plus/4!"};
        case Code::TooLargeForMachine:
            return {MessageKind::Error, "This program would be too large for " + subject + "!"};
        case Code::EmptyProgram: return {MessageKind::Information, "Empty program."};
        case Code::NotBasic: return {MessageKind::Error, "Not a valid BASIC program."};
        case Code::LineNumbersFall: return {MessageKind::Error, "Error in line numbering."};
    }
    return {MessageKind::Error, {}};
}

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
    }
    return "other";
}

}  // namespace listavo
