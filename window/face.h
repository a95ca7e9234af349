#pragma once
// What the window's behaviour needs from a toolkit. A face (the Qt window,
// the Win32 window, a test's fake) implements this and forwards the user's
// commands to Behaviour; everything it shows comes from there.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/load.h"
#include "listing/listing.h"
#include "media/directory.h"
#include "openable_files.h"
#include "options.h"
#include "recent_files.h"

namespace listavo::window {

// A file dialog as the window keeps it between runs: its fixed setup plus the
// two values that move (the initial folder and the file name).
struct FileDialogSpec {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title;
    std::vector<DialogFilter> filters;
    // Without dot; the face appends it when the user types none. Empty: the
    // name comes back as typed, and the window adds the chosen type's.
    std::string defaultSuffix;
    std::string initialDir;
    std::string fileName;
    // The entry of `filters` the dialog shows chosen; a face sets it to the
    // one the user left chosen, so that the next run starts there.
    int chosenFilter = 0;
};

struct MessageBoxText {
    std::string caption;  // the window title, plus " - Error" for errors
    std::string text;
    bool error = true;
};

// How the preview draws a listing.
struct PreviewSettings {
    bool lowerCase = false;
    Glyphs glyphs = Glyphs::Plus4;  // the machine's, as the page draws them
    bool syntaxHighlighting = true;
    bool links = true;
    bool lineBreak = true;
    bool lineSpacing = false;
    bool xref = false;  // line numbers and targets carry the page's titles
    int scale = 1;
    double hangingIndentPoints = 0;  // continuation rows start this far in
    // Each line's type-in checksum, shown last on it; empty when none is asked for.
    std::vector<std::string> checksums;
    std::string checksumTitle;  // the checksum's kind, shown on hover
};

// Where the preview stands: the line whose row is at the top edge, and the
// character that row starts with.
struct PreviewPlace {
    int line = 0;
    int column = 0;
};

class Face {
public:
    virtual ~Face() = default;

    // Modal: the chosen path (UTF-8, in the platform's spelling), or nothing
    // when cancelled. Sets dialog.chosenFilter to the type chosen at the end.
    virtual std::optional<std::string> RunFileDialog(FileDialogSpec& dialog) = 0;
    // Modal: shows the box until it is closed.
    virtual void ShowMessage(const MessageBoxText& message) = 0;
    // Modal: the directory of a disk or tape image for the user to pick one
    // of its entries (an index into directory.entries); `verdicts` (one per
    // entry) say which can be opened, why the others cannot, and the machine
    // each would be listed as. Nothing when cancelled.
    virtual std::optional<int> ChooseImageEntry(const Media& media, const Directory& directory,
                                                const std::vector<EntryVerdict>& verdicts) = 0;

    // Hands a written page to the desktop's browser. A start that fails, now
    // or once the browser has given up, goes to Behaviour::BrowserFailed.
    virtual void OpenInBrowser(const std::string& path) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    // A picture for the clipboard, as the bytes of a PNG file.
    virtual void SetClipboardPicture(const std::string& png) { (void)png; }
    // Runs `task` once, `ms` milliseconds from now, from the event loop, as
    // long as the window lives.
    virtual void RunLater(int ms, std::function<void()> task) = 0;

    // The preview control.
    virtual void ClearPreview() = 0;
    virtual void ShowListing(const Listing& listing, const PreviewSettings& settings) = 0;
    // The font scale changed. With `rebuildFollows`, a ShowListing at this
    // scale comes next: the rows shown must stay as they are until it has the
    // new ones ready (a preview emptied first flashes white), so a face may
    // leave everything to it.
    virtual void SetPreviewScale(int scale, bool lineSpacing, bool rebuildFollows) = 0;
    virtual void SetRowSpacing(int scale, bool lineSpacing) = 0;
    virtual PreviewPlace PreviewTop() const = 0;
    virtual void ShowPreviewAt(PreviewPlace place) = 0;

    // The rest of the window.
    virtual void ShowProgramLabel(const std::string& text) = 0;
    virtual void ShowTitle(const std::string& title) = 0;
    // The status line: the outcome of the last command, until the next one;
    // empty clears it.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void SetOpenEnabled(bool enabled) = 0;
    virtual void ShowRecent(const RecentFiles& recent) = 0;
    // The check boxes show `options`. A face may report them back as changes:
    // setting an option to the value it has does nothing.
    virtual void ShowOptions(const Options& options) = 0;
    // Which machine the program shown is listed as ("Found: C64, BASIC 2.0");
    // empty when none is shown.
    virtual void ShowMachine(const std::string& text) { (void)text; }
};

}  // namespace listavo::window
