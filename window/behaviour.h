#pragma once
// The window's behaviour without a toolkit: the program loaded and its
// listing, the option state and what each change redoes, the load sequences,
// the export, the listing as text and the settings file. A Face shows it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "face.h"
#include "convert/load.h"
#include "convert/outputs.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "option_table.h"
#include "options.h"
#include "recent_files.h"
#include "window_place.h"

namespace listavo::window {

class Behaviour {
public:
    // params: the command-line arguments after the program's own name.
    // settingsPath: the INI file (UTF-8) to read in LoadIni and write in SaveIni.
    Behaviour(Face& face, std::vector<std::string> params, std::string settingsPath);
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    bool ProgramLoaded() const { return programLoaded_; }
    // How the last load of a program ended: Code::None when it was taken.
    Code LastLoadCode() const { return lastLoadCode_; }
    const std::string& ProgramName() const { return programName_; }
    // The file the program came from (a program, text or image); empty for the sample.
    const std::string& LoadedFrom() const { return loadedFrom_; }
    int NumberWidth() const { return program_.numberWidth; }
    int Scale() const { return scale_; }
    const Listing& CurrentListing() const { return program_.listing; }
    const LoadedProgram& Program() const { return program_; }
    // Only while a program is loaded.
    const ProgramImage& Image() const { return *program_.image; }
    bool Busy() const { return busy_ != 0; }
    const Options& CurrentOptions() const { return options_; }
    const RecentFiles& Recent() const { return recent_; }
    // Whether the font-copy option means anything: a page that carries its
    // font needs no copy beside it.
    bool CopyFontApplies() const { return !options_.singleFile; }
    PreviewSettings CurrentPreviewSettings() const;

    FileDialogSpec openDialog;
    FileDialogSpec htmlSaveDialog;
    FileDialogSpec textSaveDialog;
    FileDialogSpec pictureSaveDialog;

    // The first activation's load: the command-line file, else the built-in
    // sample, then the preview. Runs once, however often the window activates.
    void Activate();

    // Commands. Each is ignored while another load, export or rebuild runs.
    void OpenPrgfile();
    void CreateHTML();
    // `path` as the user gave it; made absolute here.
    void LoadDroppedFile(const std::string& path);
    void OpenRecent(const RecentItem& item);
    // An output of kOutputTable that has a Copy command onto the clipboard:
    // text as text, a picture as a picture. What would load its font from
    // beside a page carries the font inside, as nothing lies beside a paste.
    void CopyOutput(OutputKind kind);
    void CopyListingAsText() { CopyOutput(OutputKind::Text); }
    void CopySnippet() { CopyOutput(OutputKind::Snippet); }
    void SaveListingAsText();
    // The listing in the machine's pixels: a PNG, or an SVG when the chosen
    // name ends in .svg.
    void SavePicture();
    // The face could not start the browser on `page`; `reason` as the system gave it.
    void BrowserFailed(const std::string& page, const std::string& reason);
    // Whether a dropped file of this name, which is no folder, would be taken.
    static bool IsDroppable(const std::string& path);
    // Files dropped on a face that cannot refuse them while they are dragged:
    // one droppable file is loaded; anything else is refused with the reason,
    // and what the window shows stays.
    void DropFiles(const std::vector<std::string>& paths);

    // A check box changed: redone now, or once the running work has finished.
    void SetOption(bool Options::*member, bool value);
    // The machine choice changed: the program is judged and listed again.
    // A choice among named values (kChoiceTable), redrawing what its row says.
    void SetChoice(Checksum Options::*member, Checksum value);
    void SetMachine(Machine choice);
    // The machine the program shown is listed as.
    Machine ListedMachine() const { return program_.machine; }
    // Draws the preview afresh at the options' scale (after the face set its font).
    void ApplyFontSize();
    // Draws the listing into the preview.
    void MemoLst();

    // Settings. SaveIni: false when the file had to be written and could not.
    void LoadIni();
    bool SaveIni();
    // SaveIni as the window closes: a file that could not be written is
    // reported in a box, once however often the face asks.
    void SaveIniAtExit();
    // The window's place as the settings file had it; nothing when it had
    // none (a first run) or not a usable one. The face brings it onto the
    // screens there are (PlaceOnScreens).
    const std::optional<WindowPlace>& SavedPlace() const { return asRead_.place; }
    // The face tells where the window is before the settings are saved.
    void RememberPlace(const WindowPlace& place) { place_ = place; }

private:
    class BusyScope;
    struct Pending {
        bool fontSize = false;
        bool listing = false;
        bool preview = false;
        bool lineSpacing = false;
        bool machine = false;
        bool Any() const { return fontSize || listing || preview || lineSpacing || machine; }
    };
    struct SettingsAsRead {
        std::string sourceDir;
        std::string targetDir;
        Options options;
        RecentFiles recent;
        std::optional<WindowPlace> place;
    };

    void Say(const std::string& text, bool error) const;
    void Say(const Message& message) const;
    // A command starts: the last one's outcome no longer stands.
    void ClearStatus();
    void ShowTitle();
    // Takes a loaded program in place of the one shown; a refused one is
    // reported, naming `source`, and the one shown stays.
    bool Adopt(LoadedProgram loaded, const std::string& source);
    // The program read is judged again for the machine chosen. False, with
    // the message shown, when that machine refuses it (too large for it).
    bool JudgeImage();
    void ShowMachine();
    bool LoadChosenFile(const std::string& path, const std::string& entry = {}, bool drawPreview = true);
    bool LoadPrgFile(const std::string& path, bool drawPreview, const std::string& entry = {});
    // A disk or tape image: nothing when `path` is no image, else whether a
    // program from it was loaded. `entry` names the program (as Open Recent
    // remembers it); empty lets the user choose.
    std::optional<bool> LoadImageFile(const std::string& path, bool drawPreview, const std::string& entry);
    void LoadPrgFromParam();
    void LoadPrgFromRes();
    void AddRecent(const RecentItem& item);
    void RebuildListing();
    void ScalePreview();
    void RunPending();
    // The output's bytes; nothing, with the message shown, when there is no
    // program or it cannot be made.
    std::optional<std::string> Output(OutputKind kind, bool forClipboard) const;
    // Runs a save dialog proposing FileBase() + `extension`; the chosen path,
    // or nothing when cancelled or refused (the program's own file). A name
    // without an extension gets that of the type the user left chosen.
    std::optional<std::string> AskWhereToSave(FileDialogSpec& dialog, const std::string& extension);
    // Writes the file and says so in the status line, or why not in a box.
    bool WriteAndReport(const std::string& path, const std::string& bytes);
    // The name files written for the program start with: an entry's made safe.
    std::string FileBase() const { return entryFileBase_.empty() ? programName_ : entryFileBase_; }
    void WarnOfBytesAfterProgram() const;

    Face& face_;
    std::vector<std::string> params_;
    std::string settingsPath_;
    SettingsAsRead asRead_;
    bool settingsReadable_ = true;
    bool settingsFailureShown_ = false;
    Options options_;
    bool programLoaded_ = false;
    Code lastLoadCode_ = Code::None;
    std::string programName_;
    std::string loadedFrom_;     // empty for the sample
    std::string entryFileBase_;  // a program from an image: its name made safe for files, without extension
    // The program shown, or the last one read when a machine change refused it.
    LoadedProgram program_;
    int scale_ = 1;  // as the preview was last set, which lags the option while busy
    bool notYetActivated_ = true;
    int busy_ = 0;
    Pending pending_;
    // Marks what an option change redoes, and redoes it unless a load is running.
    void Redo(Rebuild what);
    RecentFiles recent_;
    std::optional<WindowPlace> place_;  // as the face last reported it
};

}  // namespace listavo::window
