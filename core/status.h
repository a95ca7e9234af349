#pragma once
// Outcome of one pipeline step. The core never shows or prints anything:
// a shell (window or command line) decides how to present the message.

#include <string>
#include <utility>

namespace listavo {

enum class MessageKind { Error, Information };

struct Message {
    MessageKind kind = MessageKind::Error;
    std::string text;

    bool operator==(const Message&) const = default;
};

class Status {
public:
    static Status Success() { return Status{}; }
    static Status Error(std::string text) { return Status{Message{MessageKind::Error, std::move(text)}}; }
    static Status Information(std::string text) { return Status{Message{MessageKind::Information, std::move(text)}}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Only meaningful when !ok().
    const Message& message() const { return message_; }

private:
    Status() = default;
    explicit Status(Message m) : failed_(true), message_(std::move(m)) {}

    bool failed_ = false;
    Message message_;
};

}  // namespace listavo
