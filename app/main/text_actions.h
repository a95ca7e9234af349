#pragma once
// The listing in other forms than the page: as plain text (Edit > Copy
// listing as text, File > Save listing as text...), as an HTML snippet and as
// a picture (Edit > Copy as HTML snippet, Copy picture, File > Save as
// picture...). The text is the one listavo-cli --text prints, so that
// tokenizing it (File > Open takes .txt and .bas) gives the program back byte
// for byte. The behaviour is the window's (window/); this adds the menu entries.

#include <QObject>
#include <array>

#include "convert/outputs.h"

class QAction;

namespace listavo::app {

class TForm1;

class TextActions : public QObject {
    Q_OBJECT
public:
    // Adds its menu entries to the window's menu bar.
    explicit TextActions(TForm1& form);

    // The Edit menu's Copy commands, one per output of kOutputTable that has
    // one, in the table's order.
    QAction* CopyAction(OutputKind kind) const { return copyActions_[static_cast<std::size_t>(kind)]; }

    QAction* copyTextAction = nullptr;  // CopyAction(OutputKind::Text), which has a shortcut
    QAction* saveTextAction = nullptr;
    QAction* savePictureAction = nullptr;

private:
    std::array<QAction*, kOutputTable.size()> copyActions_{};
};

}  // namespace listavo::app
