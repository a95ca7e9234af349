/*
 * Builds the caption and text of a message and passes them to the installed handler, or to a modal
 * message box when there is none. Both ShowMsg overloads end in the same place, so a handler sees
 * every message sent through them.
 */
#include "main/show_msg.h"

#include <QApplication>
#include <QMessageBox>

#include "main/qt_text.h"
#include "product.h"

namespace listavo::app {
namespace {

ShowMsgHandler& Handler() {
    static ShowMsgHandler handler;
    return handler;
}

void ShowRealBox(const MessageBoxText& m) {
    QMessageBox box(m.error ? QMessageBox::Critical : QMessageBox::Information, m.caption, m.text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

}  // namespace

void ShowMsg(const QString& text, bool error) {
    QString caption = Str(product::kTitle);
    if (error) caption += QStringLiteral(" - Error");
    const MessageBoxText m{caption, text, error};
    if (Handler())
        Handler()(m);
    else
        ShowRealBox(m);
}

void ShowMsg(const Message& message) {
    ShowMsg(Str(message.text), message.kind == MessageKind::Error);
}

ShowMsgHandler SetShowMsgHandler(ShowMsgHandler handler) {
    // The old handler is moved out before the new one takes its place, so the caller can put it
    // back later.
    ShowMsgHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace listavo::app
