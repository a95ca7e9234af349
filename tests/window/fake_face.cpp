/*
 * Backs the window tests: drawing and message calls land in plain members, and a test reads them
 * back after driving a Behaviour. The fixture's helpers put files in the temporary directory and
 * build that Behaviour around the shared `face`. Started loads the settings before it activates,
 * so queue any answers that activation may use beforehand.
 */
#include "fake_face.h"

#include <fstream>

#include "listing/listing.h"

namespace windowtest {

std::optional<std::string> FakeFace::RunFileDialog(FileDialogSpec& dialog) {
    // The answer goes into the caller's spec before the spec is recorded, so dialogsRun holds the
    // type as left, not as offered.
    if (!filterAnswers.empty()) {
        dialog.chosenFilter = filterAnswers.front();
        filterAnswers.pop_front();
    }
    dialogsRun.push_back(dialog);
    std::optional<std::string> chosen;
    // An empty answer is used up too: with "" then "a.prg" queued, the first dialog cancels and
    // the second returns "a.prg".
    if (!dialogAnswers.empty()) {
        if (!dialogAnswers.front().empty()) chosen = dialogAnswers.front();
        dialogAnswers.pop_front();
    }
    return chosen;
}

void FakeFace::ShowMessage(const MessageBoxText& message) {
    messages.push_back(message);
    // The message is already stored, so the hook can read messages.back(). A hook that causes
    // another box is entered again.
    if (onMessage) onMessage();
}

std::optional<int> FakeFace::ChooseImageEntry(const listavo::Media&, const listavo::Directory&,
                                              const std::vector<listavo::EntryVerdict>& verdicts) {
    lastVerdicts = verdicts;
    ++pickerShown;
    return pickerAnswer;
}

void FakeFace::ClearPreview() {
    rows.clear();
    calls.push_back("clear");
}

void FakeFace::ShowListing(const listavo::Listing& listing, const PreviewSettings& settings) {
    rows.clear();
    for (const listavo::ListingLine& line : listing) rows.push_back(listavo::StripMarkers(line));
    drawn = settings;
    calls.push_back("draw");
}

void FakeFace::SetPreviewScale(int scale, bool, bool clear) {
    // Without `clear`, the old rows stay until the next ShowListing or ClearPreview.
    if (clear) rows.clear();
    calls.push_back("scale " + std::to_string(scale));
}

void FakeFace::SetRowSpacing(int, bool lineSpacing) {
    calls.push_back(lineSpacing ? "spacing on" : "spacing off");
}

std::vector<std::string> FakeFace::Texts() const {
    std::vector<std::string> out;
    for (const MessageBoxText& m : messages) out.push_back(m.text);
    return out;
}

std::string BehaviourTest::WriteFile(const std::string& name, const testprg::Bytes& bytes) const {
    const std::string path = Path(name);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

std::string BehaviourTest::WriteText(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::unique_ptr<Behaviour> BehaviourTest::Make(std::vector<std::string> params) {
    auto b = std::make_unique<Behaviour>(face, std::move(params), IniPath());
    b->LoadIni();
    return b;
}

std::unique_ptr<Behaviour> BehaviourTest::Started(std::vector<std::string> params) {
    auto b = Make(std::move(params));
    b->Activate();
    return b;
}

testprg::Bytes SmallProgram() {
    return testprg::Program({
        {10, testprg::Hex("99 22 41 22 3A 89 31 30")},  // PRINT "A":GOTO10
        {20, testprg::Hex("8F 20 48 49")},              // REM HI
    });
}

std::string Crlf(const std::string& lf) {
    std::string out;
    // Expects bare LFs: a CR already there is kept, so CR LF would become CR CR LF.
    for (const char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

}  // namespace windowtest
