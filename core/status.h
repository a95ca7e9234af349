#pragma once
// Outcome of one pipeline step. The core never shows or prints anything:
// a shell (window or command line) decides how to present the message.
//
// A refusal carries a code, which callers and tests act on, and its subject
// (the file or machine it is about); the words for people are made from them
// in one place (status_text.cpp), so no two places word one fault apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace listavo {

enum class MessageKind { Error, Information };

struct Message {
    MessageKind kind = MessageKind::Error;
    std::string text;

    bool operator==(const Message&) const = default;
};

enum class Code : std::uint8_t {
    None,               // success
    Other,              // worded where it was found; no code of its own yet
    FileNotFound,       // subject: the path
    FileNotOpened,      // subject: the path; detail: the system's reason, as ": Permission denied"
    FileNotRead,        // subject: the path
    TooShort,           // subject: where the bytes came from, when no path names them
    TooLarge,           // larger than any machine's program: the Plus/4's limit, the image's size
    TooLargeForMachine, // subject: the machine ("a C64")
    EmptyProgram,       // information, not an error
    NotBasic,           // the line chain or a line is broken
    LineNumbersFall,
    FileNotCreated,     // subject: the path; detail: why, as ": Permission denied"
    ImageTruncated,     // subject: the image's name; detail: its size and the standard one
    ImageSizeOdd,       // the same, for an image larger than its kind's
    ImageNoDirectory,   // subject: the image's name
    ImageTooLarge,      // subject: the path
    NotP00,             // subject: the file's name
    TapeTooShort,       // subject: the image's name
};

// The words for a code, its subject and detail.
Message Wording(Code code, const std::string& subject, const std::string& detail);

// The code's name where a program reads it (the web binding, test tables): "not-basic".
std::string_view CodeName(Code code);

class Status {
public:
    static Status Success() { return Status{}; }
    static Status Error(Code code, std::string subject = {}, std::string detail = {}) {
        return Status{code, Wording(code, subject, detail), std::move(subject)};
    }
    static Status Error(std::string text) { return Status{Code::Other, Message{MessageKind::Error, std::move(text)}, {}}; }
    static Status Information(std::string text) {
        return Status{Code::Other, Message{MessageKind::Information, std::move(text)}, {}};
    }

    bool ok() const { return code_ == Code::None; }
    explicit operator bool() const { return ok(); }
    // Only meaningful when !ok().
    Code code() const { return code_; }
    const std::string& subject() const { return subject_; }
    const Message& message() const { return message_; }

private:
    Status() = default;
    Status(Code code, Message m, std::string subject)
        : code_(code), message_(std::move(m)), subject_(std::move(subject)) {}

    Code code_ = Code::None;
    Message message_;
    std::string subject_;
};

}  // namespace listavo
