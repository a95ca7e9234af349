#pragma once
// The directory of a disk or tape image, drawn in our PETSCII font as the
// machine lists it; the user picks the BASIC program to load. Each program
// shows the machine it would be listed as; entries that are not BASIC
// programs are greyed, with the reason as their tooltip.

#include <QDialog>
#include <optional>
#include <vector>

#include "convert/load.h"
#include "machine/machine.h"
#include "media/directory.h"

class QListWidget;
class QListWidgetItem;

namespace listavo::app {

class ImagePicker : public QDialog {
    Q_OBJECT
public:
    // `verdicts`: one per entry, as the conversion layer judged it for the window's machine choice.
    ImagePicker(const Media& media, const Directory& directory, const std::vector<EntryVerdict>& verdicts,
                QWidget* parent = nullptr);

    // Entries that can be chosen, by their index in the directory.
    const std::vector<int>& Choosable() const { return choosable_; }
    // The entry chosen when the dialog was accepted.
    std::optional<int> ChosenEntry() const { return chosen_; }
    // Chooses entry `index` and accepts, as a double-click on it does;
    // ignored for an entry that cannot be chosen.
    void Choose(int index);

    QListWidget* list() const { return list_; }

private:
    void Activated(QListWidgetItem* item);

    QListWidget* list_ = nullptr;
    std::vector<int> choosable_;
    std::optional<int> chosen_;
};

}  // namespace listavo::app
