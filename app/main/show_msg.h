#pragma once
// The one way the application speaks to the user: a modal box with an OK button.

#include <QString>
#include <functional>

#include "status.h"

namespace listavo::app {

struct MessageBoxText {
    QString caption;  // the window title, plus " - Error" for errors
    QString text;
    bool error = true;
};

// Shows the box and waits until it is closed.
void ShowMsg(const QString& text, bool error);
void ShowMsg(const Message& message);

// Replaces how the box is shown (tests record instead of blocking). An empty
// handler restores the real box. Returns the handler that was in place.
using ShowMsgHandler = std::function<void(const MessageBoxText&)>;
ShowMsgHandler SetShowMsgHandler(ShowMsgHandler handler);

}  // namespace listavo::app
