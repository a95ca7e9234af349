#pragma once
// The listing as plain text in the window: Edit > Copy listing as text and
// File > Save listing as text... The text is the one listavo-cli --text
// prints, so that tokenizing it (File > Open takes .txt and .bas) gives the
// program back byte for byte. The behaviour is the window's (window/); this
// adds the menu entries.

#include <QObject>

class QAction;

namespace listavo::app {

class TForm1;

class TextActions : public QObject {
    Q_OBJECT
public:
    // Adds its menu entries to the window's menu bar.
    explicit TextActions(TForm1& form);

    QAction* copyTextAction = nullptr;
    QAction* saveTextAction = nullptr;
};

}  // namespace listavo::app
