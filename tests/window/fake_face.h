#pragma once
// A face without a display: it records what the window would have shown and
// answers dialogs from queues the test fills.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behaviour.h"
#include "face.h"
#include "temp_dir.h"
#include "test_programs.h"

namespace windowtest {

using namespace listavo::window;

class FakeFace : public Face {
public:
    std::optional<std::string> RunFileDialog(FileDialogSpec& dialog) override;
    void ShowMessage(const MessageBoxText& message) override;
    std::optional<int> ChooseImageEntry(const listavo::Media& media, const listavo::Directory& directory,
                                        const std::vector<listavo::EntryVerdict>& verdicts) override;
    void OpenInBrowser(const std::string& path) override { opened.push_back(path); }
    void SetClipboardText(const std::string& text) override { clipboard.push_back(text); }
    void RunLater(int, std::function<void()> task) override { later.push_back(std::move(task)); }
    void ClearPreview() override;
    void ShowListing(const listavo::Listing& listing, const PreviewSettings& settings) override;
    void SetPreviewScale(int scale, bool lineSpacing, bool clear) override;
    void SetRowSpacing(int scale, bool lineSpacing) override;
    PreviewPlace PreviewTop() const override { return top; }
    void ShowPreviewAt(PreviewPlace place) override { shownAt.push_back(place); }
    void ShowProgramLabel(const std::string& text) override { label = text; }
    void ShowTitle(const std::string& text) override { title = text; }
    void ShowStatus(const std::string& text) override { status = text; }
    void SetOpenEnabled(bool enabled) override { openEnabled = enabled; }
    void ShowRecent(const RecentFiles& recent) override { recentShown = recent; }
    void ShowOptions(const listavo::Options& options) override { optionsShown = options; }
    void ShowMachine(const std::string& text) override { machineShown = text; }

    std::vector<std::string> Texts() const;

    // Answers for the file dialogs in turn; none or "" cancels.
    std::deque<std::string> dialogAnswers;
    // The type left chosen in each dialog in turn; none keeps the one shown.
    std::deque<int> filterAnswers;
    std::vector<FileDialogSpec> dialogsRun;
    // The picker's answer: an entry by its index, or nothing (cancel).
    std::optional<int> pickerAnswer;
    int pickerShown = 0;
    std::vector<listavo::EntryVerdict> lastVerdicts;  // what the last picker was told
    std::vector<MessageBoxText> messages;
    std::function<void()> onMessage;  // runs inside a box
    std::vector<std::string> opened;
    std::vector<std::string> clipboard;
    std::vector<std::function<void()>> later;

    // The preview: the listing's lines as shown, the settings they were
    // drawn with, and a log of the calls that redo it.
    std::vector<std::string> rows;
    PreviewSettings drawn;
    std::vector<std::string> calls;
    PreviewPlace top{3, 0};
    std::vector<PreviewPlace> shownAt;
    std::string label;
    std::string title;
    std::string status;
    bool openEnabled = true;
    RecentFiles recentShown;
    listavo::Options optionsShown;
    std::string machineShown;
};

class BehaviourTest : public testprg::TempDirTest {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string IniPath() const { return Path("listavo.ini"); }
    std::string WriteFile(const std::string& name, const testprg::Bytes& bytes) const;
    std::string WriteText(const std::string& name, const std::string& text) const;
    // A behaviour on the test's settings file, its settings read; not yet activated.
    std::unique_ptr<Behaviour> Make(std::vector<std::string> params = {});
    std::unique_ptr<Behaviour> Started(std::vector<std::string> params = {});

    FakeFace face;
};

// The text with each LF made CR LF, as the settings file is written.
std::string Crlf(const std::string& lf);

// 10 PRINT "A":GOTO 10 / 20 REM HI.
testprg::Bytes SmallProgram();

}  // namespace windowtest
