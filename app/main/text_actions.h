#pragma once
// The listing as plain text in the window: Edit > Copy listing as text and
// File > Save listing as text... The text is the one listavo-cli --text
// prints, so that tokenizing it (File > Open takes .txt and .bas) gives the
// program back byte for byte.

#include <QObject>
#include <optional>
#include <string>

#include "main/platform.h"

class QAction;

namespace listavo::app {

class TForm1;

class TextActions : public QObject {
    Q_OBJECT
public:
    // Adds its menu entries to the window's menu bar.
    TextActions(TForm1& form, const Platform& platform);

    QAction* copyTextAction = nullptr;
    QAction* saveTextAction = nullptr;
    FileDialog textSaveDialog;

    void CopyListingAsText();
    void SaveListingAsText();

private:
    // The loaded program's text; says so and gives nothing when none is loaded.
    std::optional<std::string> ListingText() const;
    // Machine code appended to a program would be lost without a word.
    void WarnOfBytesAfterProgram() const;

    TForm1& form_;
    const Platform& platform_;
};

}  // namespace listavo::app
