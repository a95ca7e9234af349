#pragma once
// The listing in other forms than the page: as plain text (Edit > Copy
// listing as text, File > Save listing as text...), as an HTML snippet and as
// a picture (Edit > Copy as HTML snippet, Copy picture, File > Save as
// picture...). The text is the one listavo-cli --text prints, so that
// tokenizing it (File > Open takes .txt and .bas) gives the program back byte
// for byte. The behaviour is the window's (window/); this adds the menu entries.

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
    QAction* copySnippetAction = nullptr;
    QAction* copyPictureAction = nullptr;
    QAction* savePictureAction = nullptr;
};

}  // namespace listavo::app
