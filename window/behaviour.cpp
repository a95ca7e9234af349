#include "behaviour.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "convert/load.h"
#include "embedded_assets.h"
#include "files/safe_write.h"
#include "image/paths.h"
#include "machine/machine.h"
#include "ini_file.h"
#include "media/entry_names.h"
#include "media/entry_program.h"
#include "media/media_image.h"
#include "messages.h"
#include "page/html_page.h"
#include "page/html_snippet.h"
#include "picture/cell_grid.h"
#include "picture/character_set.h"
#include "picture/picture.h"
#include "picture/zlib_deflate.h"
#include "page/page_file.h"
#include "text/text_file.h"
#include "text/text_writer.h"

namespace listavo::window {
namespace {

constexpr std::string_view kSection = "Settings";

// Messages and the label show where the file really is.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(PathFromUtf8(path), ec);
    if (ec) return path;
    return Utf8FromPath(p.lexically_normal().make_preferred());
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(PathFromUtf8(path), ec);
}

std::string ExistingFolder(const std::string& dir) { return IsFolder(dir) ? dir : std::string(); }

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(PathFromUtf8(path), ec);
}

unsigned long long FileSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), ec);
    return ec ? 0 : size;
}

std::string FileNamePart(const std::string& path) { return path.substr(DirectoryPart(path).size()); }

// ".svg" for "a/b.SVG"; empty for a name without one.
std::string LowerExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    std::string extension = name.substr(dot);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// A name typed without an extension gets the one of the type chosen in the
// dialog ("*.svg"), or `fallback` when that type names none ("All files").
std::string WithChosenType(const std::string& path, const FileDialogSpec& dialog, const std::string& fallback) {
    if (!LowerExtension(path).empty()) return path;
    std::string extension = fallback;
    if (dialog.chosenFilter >= 0 && std::size_t(dialog.chosenFilter) < dialog.filters.size()) {
        const std::vector<std::string>& patterns = dialog.filters[std::size_t(dialog.chosenFilter)].patterns;
        if (!patterns.empty() && patterns.front().rfind("*.", 0) == 0 &&
            patterns.front().find_first_of("*?", 2) == std::string::npos)
            extension = patterns.front().substr(1);
    }
    return path + extension;
}

// The window's place: four numbers and a flag, each a key of its own.
constexpr std::string_view kPlaceKeys[] = {"WindowLeft", "WindowTop", "WindowWidth", "WindowHeight"};
constexpr std::string_view kMaximizedKey = "WindowMaximized";
// Beyond any desktop: a value past it is not a place we wrote.
constexpr int kPlaceLimit = 1 << 20;

std::optional<int> PlaceNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || value <= -kPlaceLimit || value >= kPlaceLimit) return std::nullopt;
    return value;
}

std::optional<WindowPlace> ReadPlace(const IniFile& ini, std::string_view section) {
    int numbers[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<int> n = PlaceNumber(ini.Value(section, kPlaceKeys[i], {}));
        if (!n) return std::nullopt;
        numbers[i] = *n;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return WindowPlace{{numbers[0], numbers[1], numbers[2], numbers[3]}, ini.Value(section, kMaximizedKey, "0") == "1"};
}

void WritePlace(IniFile& ini, std::string_view section, const WindowPlace& place) {
    const int numbers[4] = {place.rect.x, place.rect.y, place.rect.width, place.rect.height};
    for (std::size_t i = 0; i < 4; ++i) ini.SetValue(section, kPlaceKeys[i], std::to_string(numbers[i]));
    ini.SetValue(section, kMaximizedKey, place.maximized ? "1" : "0");
}

}  // namespace

// Marks the window busy for the length of a load, export or rebuild. Options
// changed meanwhile (a face may run events while the preview fills, and in
// modal boxes) are applied when the outermost piece of work ends.
class Behaviour::BusyScope {
public:
    explicit BusyScope(Behaviour& b) : b_(b) { ++b_.busy_; }
    ~BusyScope() {
        if (--b_.busy_ == 0) b_.RunPending();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Behaviour& b_;
};

Behaviour::Behaviour(Face& face, std::vector<std::string> params, std::string settingsPath)
    : face_(face),
      params_(std::move(params)),
      settingsPath_(std::move(settingsPath)) {
    openDialog = {FileDialogSpec::Mode::Open, std::string(text::kOpenDialogTitle), OpenDialogFilters(), {}, {}, {}};
    htmlSaveDialog = {FileDialogSpec::Mode::Save,
                      std::string(text::kSaveHtmlTitle),
                      {{"HTML files", {"*.html", "*.htm"}}, {"All files", {"*"}}},
                      "html",
                      {},
                      {}};
    textSaveDialog = {FileDialogSpec::Mode::Save,
                      std::string(text::kSaveTextTitle),
                      {{"Text listings", {"*.txt"}}, {"All files", {"*"}}},
                      "txt",
                      {},
                      {}};
    pictureSaveDialog = {FileDialogSpec::Mode::Save,
                         std::string(text::kSavePictureTitle),
                         {{"PNG pictures", {"*.png"}}, {"SVG pictures", {"*.svg"}}, {"All files", {"*"}}},
                         // Left to AskWhereToSave, which adds the chosen type's: SVG chosen gives .svg.
                         {},
                         {},
                         {}};
}

void Behaviour::Say(const std::string& message, bool error) const {
    face_.ShowMessage({text::BoxCaption(error), message, error});
}

void Behaviour::Say(const Message& message) const { Say(message.text, message.kind == MessageKind::Error); }

PreviewSettings Behaviour::CurrentPreviewSettings() const {
    PreviewSettings s;
    s.lowerCase = options_.lowerCase;
    s.glyphs = Info(program_.machine).glyphs;
    s.syntaxHighlighting = options_.syntaxHighlighting;
    s.links = options_.links;
    s.lineBreak = options_.lineBreak;
    s.lineSpacing = options_.lineSpacing;
    s.xref = options_.xref;
    s.scale = scale_;
    // One 6-point character cell per digit of the widest line number, plus the blank.
    s.hangingIndentPoints = options_.indented ? scale_ * (program_.numberWidth + 1) * 6.0 : 0.0;
    if (options_.checksum != Checksum::Off && program_.image) {
        s.checksums = ProgramChecksums(*program_.image, options_.checksum);
        s.checksumTitle = std::string(InfoOf(options_.checksum).label);
    }
    return s;
}

void Behaviour::ClearStatus() { face_.ShowStatus({}); }

void Behaviour::ShowTitle() { face_.ShowTitle(text::WindowTitle(programLoaded_ ? programName_ : std::string())); }

// ---- Start-up ------------------------------------------------------------------

void Behaviour::Activate() {
    if (!notYetActivated_) return;
    if (busy_) {  // activated while other work lets events run: load when it is done
        face_.RunLater(50, [this] { Activate(); });
        return;
    }
    // Cleared before the load: a message box shown by it activates the window
    // again when it closes, and that must not load a second time.
    notYetActivated_ = false;
    BusyScope busy(*this);
    if (!params_.empty())
        LoadPrgFromParam();
    else
        LoadPrgFromRes();
    MemoLst();
}

void Behaviour::LoadPrgFromParam() {
    const std::string path = AbsolutePath(params_.front());
    // A file manager's "open with" passes the file here: the dialogs start
    // beside it, as they do after the open dialog chose it.
    if (LoadChosenFile(path, {}, false)) htmlSaveDialog.initialDir = textSaveDialog.initialDir = DirectoryPart(path);
}

void Behaviour::LoadPrgFromRes() {
    programName_ = std::string(text::kSampleProgramName);
    loadedFrom_.clear();
    const auto sample = assets::SampleProgram();
    if (sample.empty()) return;  // a build without the sample starts empty
    const bool loaded = Adopt(Load(ProgramSource::Program(sample), options_), programName_);
    if (loaded) htmlSaveDialog.fileName = programName_;
    ShowTitle();
}

// ---- Load sequences ---------------------------------------------------------------

bool Behaviour::Adopt(LoadedProgram loaded, const std::string& source) {
    lastLoadCode_ = loaded.status.code();
    if (!loaded.notes.empty()) Say(text::Notes(source, loaded.notes), false);
    if (!loaded.Loaded()) {
        // Refused: the program shown before stays, and the message names the file.
        if (!programLoaded_) face_.ShowProgramLabel({});
        Say(text::Refusal(source, loaded.status.message()));
        return false;
    }
    // A new program starts at its top, not where the last one was scrolled to.
    face_.ClearPreview();
    program_ = std::move(loaded);
    programLoaded_ = true;
    ShowMachine();
    return true;
}

bool Behaviour::JudgeImage() {
    // Each program is listed in its own machine's BASIC, told by its load address and tokens.
    Rejudge(program_, options_);
    if (!program_.status) Say(program_.status.message());
    return program_.Loaded();
}

void Behaviour::ShowMachine() {
    face_.ShowMachine(programLoaded_ ? MachineShown(program_, options_.machine) : std::string());
}

bool Behaviour::LoadPrgFile(const std::string& path, bool drawPreview, const std::string& entry) {
    face_.SetOpenEnabled(false);
    struct Reenable {
        Face& f;
        ~Reenable() { f.SetOpenEnabled(true); }
    } reenable{face_};

    if (const std::optional<bool> image = LoadImageFile(path, drawPreview, entry)) return *image;
    if (!Adopt(LoadFile(path, options_), path)) return false;
    entryFileBase_.clear();
    face_.ShowProgramLabel(path);
    loadedFrom_ = path;
    programName_ = FileNameWithoutExtension(path);
    AddRecent(RecentItem{path, {}});
    if (drawPreview) MemoLst();
    return true;
}

std::optional<bool> Behaviour::LoadImageFile(const std::string& path, bool drawPreview, const std::string& entryName) {
    const MediaFile file = ReadMediaFile(path);
    if (!file.status) {
        lastLoadCode_ = file.status.code();
        Say(text::Refusal(path, file.status.message()));
        return false;
    }
    if (!file.media) return std::nullopt;
    const Media& media = *file.media;
    const Directory directory = ReadDirectory(media);
    // What could be listed stays choosable after a damaged part.
    if (!directory.status) Say(directory.status.message());

    // Judged for the machine chosen, as the program will be listed.
    const std::vector<EntryVerdict> verdicts = JudgeEntries(media, directory, options_.machine);
    std::vector<int> choosable;
    for (std::size_t i = 0; i < verdicts.size(); ++i)
        if (verdicts[i].openable) choosable.push_back(int(i));
    if (choosable.empty()) {
        Say(text::NoProgramOnImage(media.name), true);
        return false;
    }
    std::optional<int> chosen;
    if (!entryName.empty()) {
        // Open Recent names the entry: no need to ask again.
        for (const int i : choosable)
            if (EntryDisplayName(directory.entries[std::size_t(i)].name) == entryName) chosen = i;
        if (!chosen) {
            Say(text::NoProgramNamed(media.name, entryName), true);
            return false;
        }
    } else if (media.kind == MediaKind::P00) {
        chosen = choosable.front();  // one program: nothing to choose
    } else {
        chosen = face_.ChooseImageEntry(media, directory, verdicts);
    }
    if (!chosen || std::find(choosable.begin(), choosable.end(), *chosen) == choosable.end())
        return false;  // cancelled: the program shown stays

    const DirEntry& entry = directory.entries[std::size_t(*chosen)];
    if (!Adopt(Load(ProgramSource::Entry(media, entry), options_), path)) return false;
    face_.ShowProgramLabel(EntryLabel(media, entry));
    loadedFrom_ = path;
    programName_ = EntryDisplayName(entry.name);
    entryFileBase_ = PageFileBase(entry.name);
    AddRecent(RecentItem{path, programName_});
    if (drawPreview) MemoLst();
    return true;
}

void Behaviour::AddRecent(const RecentItem& item) {
    recent_.Add(item);
    face_.ShowRecent(recent_);
}

void Behaviour::OpenRecent(const RecentItem& item) {
    if (busy_) return;
    BusyScope busy(*this);
    ClearStatus();
    if (LoadChosenFile(item.path, item.entry) || Exists(item.path)) return;
    // Gone since: its message has been shown, and the list forgets it.
    recent_.Remove(item);
    face_.ShowRecent(recent_);
}

void Behaviour::OpenPrgfile() {
    if (busy_) return;
    BusyScope busy(*this);
    ClearStatus();
    const std::optional<std::string> chosen = face_.RunFileDialog(openDialog);
    if (!chosen || chosen->empty()) return;
    LoadChosenFile(*chosen);
}

bool Behaviour::IsDroppable(const std::string& path) { return IsOpenableName(path) && !IsFolder(path); }

void Behaviour::DropFiles(const std::vector<std::string>& paths) {
    if (busy_) return;
    if (paths.size() != 1) {
        ClearStatus();
        Say(std::string(text::kDropOneFile), true);
        return;
    }
    if (!IsDroppable(paths.front())) {
        ClearStatus();
        Say(text::CannotOpenDropped(AbsolutePath(paths.front())), true);
        return;
    }
    LoadDroppedFile(paths.front());
}

void Behaviour::LoadDroppedFile(const std::string& path) {
    if (busy_) return;
    BusyScope busy(*this);
    ClearStatus();
    LoadChosenFile(AbsolutePath(path));
}

bool Behaviour::LoadChosenFile(const std::string& path, const std::string& entry, bool drawPreview) {
    openDialog.fileName = path;
    openDialog.initialDir = DirectoryPart(path);
    const bool loaded = LoadPrgFile(path, drawPreview, entry);
    ShowTitle();
    return loaded;
}

// ---- Options and the preview ----------------------------------------------------------

void Behaviour::SetOption(bool Options::*member, bool value) {
    if (options_.*member == value) return;
    options_.*member = value;
    const OptionRow* row = FindOptionRow(member);
    Redo(row ? row->rebuild : Rebuild::Nothing);
}

void Behaviour::SetChoice(Checksum Options::*member, Checksum value) {
    if (options_.*member == value) return;
    options_.*member = value;
    for (const ChoiceRow& row : kChoiceTable)
        if (row.member == member) Redo(row.rebuild);
}

void Behaviour::Redo(Rebuild what) {
    switch (what) {
        case Rebuild::Nothing: return;
        case Rebuild::Preview: pending_.preview = true; break;
        case Rebuild::FontSize: pending_.fontSize = true; break;
        case Rebuild::Listing: pending_.listing = true; break;
        case Rebuild::LineSpacing: pending_.lineSpacing = true; break;
    }
    if (busy_ == 0) RunPending();
}

void Behaviour::SetMachine(Machine choice) {
    if (options_.machine == choice) return;
    options_.machine = choice;
    pending_.machine = true;
    if (busy_ == 0) RunPending();
}

void Behaviour::RunPending() {
    if (busy_ || !pending_.Any()) return;
    // An option change keeps the line at the top of the view where it is.
    const PreviewPlace top = face_.PreviewTop();
    const bool wasShown = programLoaded_;
    while (busy_ == 0 && pending_.Any()) {
        const Pending p = std::exchange(pending_, Pending{});
        if (p.fontSize) ScalePreview();
        if (p.machine && program_.image) {
            // Another machine may refuse the program (too large for it), and the next one take it back.
            programLoaded_ = JudgeImage();
            if (!programLoaded_) face_.ClearPreview();
            ShowMachine();
            ShowTitle();
        } else if (p.listing && programLoaded_) {
            RebuildListing();
        }
        if (p.fontSize || p.listing || p.preview || p.machine)
            MemoLst();
        else
            face_.SetRowSpacing(scale_, options_.lineSpacing);
    }
    if (wasShown && programLoaded_) face_.ShowPreviewAt(top);
}

void Behaviour::MemoLst() {
    if (!programLoaded_) return;
    BusyScope busy(*this);
    face_.ShowListing(program_.listing, CurrentPreviewSettings());
}

void Behaviour::ScalePreview() {
    scale_ = options_.scale();
    face_.SetPreviewScale(scale_, options_.lineSpacing, programLoaded_);
}

void Behaviour::ApplyFontSize() {
    ScalePreview();
    MemoLst();
}

void Behaviour::RebuildListing() {
    // The image passed its checks when it was loaded; the builder's verdict
    // cannot differ with the format options, so it is not looked at again.
    Relist(program_, options_);
}

// ---- Export ----------------------------------------------------------------------------

void Behaviour::CreateHTML() {
    if (busy_) return;
    BusyScope busy(*this);
    ClearStatus();
    if (!programLoaded_) {
        Say(std::string(text::kOpenProgramFirst), true);
        return;
    }
    if (htmlSaveDialog.initialDir.empty()) htmlSaveDialog.initialDir = openDialog.initialDir;
    if (!openDialog.fileName.empty()) htmlSaveDialog.fileName = ReplaceExtension(FileNamePart(openDialog.fileName), ".html");
    if (!entryFileBase_.empty()) htmlSaveDialog.fileName = entryFileBase_ + ".html";
    const std::optional<std::string> chosen = face_.RunFileDialog(htmlSaveDialog);
    if (!chosen || chosen->empty()) return;
    const std::string& page = *chosen;
    // Until a page is written there, the folder stays where the last page went:
    // a folder that refused the page (/proc, say) may hang the next dialog.
    htmlSaveDialog.fileName = FileNamePart(page);
    if (!loadedFrom_.empty() && IsSameFile(page, loadedFrom_)) {
        // The dialog can name the program's own file: a page written there would destroy it.
        Say(text::IsTheProgramItself(page), true);
        return;
    }

    const Options& o = options_;
    // Offered for download: the program's own bytes and its text form, as NAME.prg and NAME.txt.
    const std::string base = FileNameWithoutExtension(FileNamePart(page));
    const OutputRequest request{program_, programName_, options_, base, 0, false, assets::WebFont()};
    Status done = WriteFileBytes(page, MakeOutput(OutputKind::Page, request).bytes);
    if (done && o.withProgram && !o.singleFile) {
        const std::string programText = MakeOutput(OutputKind::Text, request).bytes;
        const std::string prg = DirectoryPart(page) + base + ".prg";
        // The program's own file is already there, and is never written over.
        if (loadedFrom_.empty() || !IsSameFile(prg, loadedFrom_)) {
            const ProgramImage& image = *program_.image;
            const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data()),
                                         std::size_t(std::max<std::int32_t>(image.byteCount, 0)));
            done = WriteFileBytes(prg, bytes);
            if (!done) {
                Say(text::CouldNotCreate(prg), true);
                return;
            }
        }
        const std::string txt = DirectoryPart(page) + base + ".txt";
        if (!WriteFileBytes(txt, programText)) {
            Say(text::CouldNotCreate(txt), true);
            return;
        }
    }
    if (done) {
        htmlSaveDialog.fileName = page;
        htmlSaveDialog.initialDir = DirectoryPart(page);
    }
    // The font is copied only where none is yet; the status line says whether it was.
    bool fontWritten = false;
    if (done && o.copyWoff && !o.singleFile) {
        fontWritten = !Exists(DirectoryPart(page) + std::string(kWebFontFileName));
        done = CopyFontFile(DirectoryPart(page), assets::WebFont());
    }
    if (!done) {
        Say(text::CouldNotCreate(page), true);
        return;
    }
    face_.ShowStatus(text::Wrote(page, FileSize(page), fontWritten));
    if (o.openBrowser) face_.OpenInBrowser(page);
}

void Behaviour::BrowserFailed(const std::string& page, const std::string& reason) {
    face_.ShowStatus(text::BrowserFailed(page, reason));
}

// ---- The listing as text --------------------------------------------------------------

std::optional<std::string> Behaviour::Output(OutputKind kind, bool forClipboard) const {
    if (!programLoaded_) {
        Say(std::string(text::kOpenProgramFirst), true);
        return std::nullopt;
    }
    const std::unique_ptr<Deflater> deflater = kind == OutputKind::Png ? MakeZlibDeflater() : nullptr;
    const OutputRequest request{program_,          programName_,           options_,         {}, 0, forClipboard,
                                assets::WebFont(), assets::GlyphBitmaps(), deflater.get()};
    OutputBytes out = MakeOutput(kind, request);
    if (!out.status) {
        Say(kind == OutputKind::Png ? std::string(text::kPictureFailed) : out.status.message().text, true);
        return std::nullopt;
    }
    return std::move(out.bytes);
}

void Behaviour::WarnOfBytesAfterProgram() const {
    // Machine code appended to a program would be lost without a word.
    if (const std::int32_t rest = BytesAfterProgram(*program_.image)) Say(text::BytesAfterProgram(rest), false);
}

void Behaviour::CopyOutput(OutputKind kind) {
    if (busy_) return;
    ClearStatus();
    const OutputRow& row = OutputFor(kind);
    const std::optional<std::string> bytes = Output(kind, true);
    if (!bytes) return;
    if (row.text)
        face_.SetClipboardText(*bytes);
    else
        face_.SetClipboardPicture(*bytes);
    face_.ShowStatus(text::Copied(row));
    if (kind == OutputKind::Text) WarnOfBytesAfterProgram();
}

std::optional<std::string> Behaviour::AskWhereToSave(FileDialogSpec& dialog, const std::string& extension) {
    if (dialog.initialDir.empty()) dialog.initialDir = htmlSaveDialog.initialDir;
    if (dialog.initialDir.empty()) dialog.initialDir = openDialog.initialDir;
    // An entry's name may hold characters no file name can (`PLUS/4 DEMO`).
    dialog.fileName = FileBase() + extension;
    std::optional<std::string> chosen = face_.RunFileDialog(dialog);
    if (!chosen || chosen->empty()) return std::nullopt;
    *chosen = WithChosenType(*chosen, dialog, extension);
    if (!loadedFrom_.empty() && IsSameFile(*chosen, loadedFrom_)) {
        // The dialog can name the program's own file: the new one would replace it.
        Say(text::IsTheProgramItself(*chosen), true);
        return std::nullopt;
    }
    dialog.initialDir = DirectoryPart(*chosen);
    return chosen;
}

bool Behaviour::WriteAndReport(const std::string& path, const std::string& bytes) {
    if (!WriteFileBytes(path, bytes)) {
        Say(text::CouldNotCreate(path), true);
        return false;
    }
    face_.ShowStatus(text::Wrote(path, bytes.size(), false));
    return true;
}

void Behaviour::SaveListingAsText() {
    if (busy_) return;
    ClearStatus();
    const std::optional<std::string> listingText = Output(OutputKind::Text, false);
    if (!listingText) return;
    const std::optional<std::string> chosen = AskWhereToSave(textSaveDialog, ".txt");
    if (chosen && WriteAndReport(*chosen, *listingText)) WarnOfBytesAfterProgram();
}

// ---- Pictures --------------------------------------------------------------------------

void Behaviour::SavePicture() {
    if (busy_) return;
    ClearStatus();
    if (!programLoaded_) {
        Say(std::string(text::kOpenProgramFirst), true);
        return;
    }
    const std::optional<std::string> chosen = AskWhereToSave(pictureSaveDialog, ".png");
    if (!chosen) return;
    if (const std::optional<std::string> picture =
            Output(LowerExtension(*chosen) == ".svg" ? OutputKind::Svg : OutputKind::Png, false))
        WriteAndReport(*chosen, *picture);
}

// ---- Settings --------------------------------------------------------------------------

void Behaviour::LoadIni() {
    IniFile ini;
    // An unreadable file gives the defaults, and is then left alone at exit.
    settingsReadable_ = ini.Load(settingsPath_);
    asRead_.sourceDir = ini.Value(kSection, "SourceDir", {});
    openDialog.initialDir = ExistingFolder(asRead_.sourceDir);
    asRead_.targetDir = ini.Value(kSection, "TargetDir", {});
    htmlSaveDialog.initialDir = ExistingFolder(asRead_.targetDir);
    const Options defaults;
    for (const OptionRow& row : kOptionTable)
        asRead_.options.*row.member = ini.Value(kSection, row.settingsKey, (defaults.*row.member) ? "1" : "0") == "1";
    asRead_.options.machine =
        MachineForKey(ini.Value(kSection, kMachineOptionName.settingsKey, Info(defaults.machine).key)).value_or(defaults.machine);
    for (const ChoiceRow& row : kChoiceTable) {
        asRead_.options.*row.member =
            ChecksumForKey(ini.Value(kSection, row.settingsKey, InfoOf(defaults.*row.member).key)).value_or(defaults.*row.member);
    }
    asRead_.recent.Read(ini);
    recent_ = asRead_.recent;
    asRead_.place = ReadPlace(ini, kSection);
    face_.ShowRecent(recent_);
    for (const OptionRow& row : kOptionTable) SetOption(row.member, asRead_.options.*row.member);
    for (const ChoiceRow& row : kChoiceTable) SetChoice(row.member, asRead_.options.*row.member);
    SetMachine(asRead_.options.machine);
    ScalePreview();  // the defaults' scale too, which no change has set
    face_.ShowOptions(options_);
}

void Behaviour::SaveIniAtExit() {
    if (SaveIni() || !settingsReadable_ || settingsPath_.empty() || settingsFailureShown_) return;
    // Only the defaults, unwritten as on a first run: nothing is lost.
    const bool changed = asRead_.sourceDir != openDialog.initialDir || asRead_.targetDir != htmlSaveDialog.initialDir ||
                         asRead_.options != options_ || recent_ != asRead_.recent || (place_ && place_ != asRead_.place);
    if (!changed) return;
    settingsFailureShown_ = true;
    Say(text::SettingsNotSaved(settingsPath_), true);
}

bool Behaviour::SaveIni() {
    if (!settingsReadable_ || settingsPath_.empty()) return false;
    std::error_code ec;
    const bool same = std::filesystem::is_regular_file(PathFromUtf8(settingsPath_), ec) &&
                      asRead_.sourceDir == openDialog.initialDir && asRead_.targetDir == htmlSaveDialog.initialDir &&
                      asRead_.options == options_;
    // The recent list has its own section: when only it changed, the twelve
    // keys stay exactly as they are in the file.
    const bool recentSame = recent_ == asRead_.recent;
    // Not known (a face that keeps none) or not moved: the keys stay as they are.
    const bool placeSame = !place_ || place_ == asRead_.place;
    if (same && recentSame && placeSame) return true;

    // Read afresh so that keys written by others since start-up survive.
    IniFile ini;
    if (!ini.Load(settingsPath_)) return false;
    if (!same) {
        ini.SetValue(kSection, "SourceDir", openDialog.initialDir);
        ini.SetValue(kSection, "TargetDir", htmlSaveDialog.initialDir);
        for (const OptionRow& row : kOptionTable) ini.SetValue(kSection, row.settingsKey, (options_.*row.member) ? "1" : "0");
        ini.SetValue(kSection, kMachineOptionName.settingsKey, Info(options_.machine).key);
        for (const ChoiceRow& row : kChoiceTable) ini.SetValue(kSection, row.settingsKey, InfoOf(options_.*row.member).key);
    }
    if (!recentSame) recent_.Write(ini);
    if (!placeSame) WritePlace(ini, kSection, *place_);
    return ini.Save(settingsPath_);
}

}  // namespace listavo::window
