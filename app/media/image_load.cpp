// The window's load of a program out of a disk or tape image.
#include <QLabel>
#include <QTextEdit>
#include <functional>

#include "main/form1.h"
#include "main/qt_text.h"
#include "main/show_msg.h"
#include "media/entry_names.h"
#include "media/entry_program.h"
#include "media/image_picker.h"
#include "media/media_image.h"

namespace listavo::app {

// Returns nothing when the file could be read but is no image, which leaves it to the caller;
// false when the load ended here without a program, by an error or a cancel; true when the program
// is loaded.
std::optional<bool> TForm1::LoadImageFile(const QString& path, bool drawPreview, const QString& entryName) {
    const MediaFile file = ReadMediaFile(path.toStdString());
    if (!file.status) {
        Memo1->clear();
        prgNameLbl->clear();
        programLoaded_ = false;
        ShowMsg(file.status.message());
        return false;
    }
    if (!file.media) return std::nullopt;
    const Media& media = *file.media;
    const Directory directory = ReadDirectory(media);
    // What could be listed stays choosable after a damaged part.
    if (!directory.status) ShowMsg(directory.status.message());

    // Built even when it is not shown, since its list of choosable entries serves all the cases
    // below.
    ImagePicker picker(media, directory, this);
    std::optional<int> chosen;
    if (picker.Choosable().empty()) {
        ShowMsg(Str(media.name) + QStringLiteral(": no BASIC program on this image."), true);
        return false;
    }
    if (!entryName.isEmpty()) {
        // Open Recent names the entry: no need to ask again.
        for (const int i : picker.Choosable())
            if (Str(EntryDisplayName(directory.entries[static_cast<std::size_t>(i)].name)) == entryName) chosen = i;
        if (!chosen) {
            ShowMsg(Str(media.name) + QStringLiteral(": no BASIC program named \"") + entryName +
                    QStringLiteral("\" on this image."), true);
            return false;
        }
    } else if (media.kind == MediaKind::P00) {
        // The list is known not to be empty here, as that case has returned above.
        chosen = picker.Choosable().front();  // one program: nothing to choose
    } else {
        // Without a showModal hook nothing gets chosen, which then counts as a cancel.
        if (platform_.showModal) platform_.showModal(picker);
        chosen = picker.ChosenEntry();
    }
    if (!chosen) return false;  // cancelled: the program shown stays

    const DirEntry& entry = directory.entries[static_cast<std::size_t>(*chosen)];
    // The shown program is cleared only now, after the choice, so that a cancel leaves it alone.
    Memo1->clear();
    prgNameLbl->clear();
    entryPageName_.clear();
    // Captures locals by reference, so it must not be kept beyond this call.
    const std::function<Status()> fill = [&] { return FillFromEntry(*image_, media, entry); };
    if (!LoadSteps(fill)) return false;
    prgNameLbl->setText(Str(EntryLabel(media, entry)));
    loadedFrom_ = path;
    // The same display form that entryName is compared with above, so the item stored in the
    // recent list finds its entry again.
    programName_ = Str(EntryDisplayName(entry.name));
    entryPageName_ = Str(PageFileBase(entry.name)) + QStringLiteral(".html");
    AddRecent(RecentItem{path, programName_});
    if (drawPreview) MemoLst();
    return true;
}

}  // namespace listavo::app
