#pragma once
// The native Win32 window: a face of the window's behaviour layer. It builds
// its controls from the layer's tables and hands every command to the layer.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "behaviour.h"
#include "desktop.h"
#include "face.h"
#include "option_table.h"
#include "preview_view.h"

namespace listavo::win32 {

// Command identifiers, for menus, buttons and accelerators alike.
enum Command : int {
    kCmdOpen = 100,
    kCmdExport,
    kCmdSaveText,
    kCmdQuit,
    kCmdAbout,
    kCmdPreview,
    kCmdMachine,
    kCmdSavePicture,
    kCmdMachineLabel,  // the label's mnemonic: the focus to the machine box
    kCmdChecksum,
    kCmdRecentFirst = 200,  // one per Open Recent entry
    kCmdOptionFirst = 300,  // one per option row, in the table's order
    kCmdCopyFirst = 400,    // one per output of kOutputTable, by its kind
};

class MainWindow final : public window::Face {
public:
    static constexpr const wchar_t* kClassName = L"ListavoWindow";
    static void Register(HINSTANCE instance);

    MainWindow(HINSTANCE instance, Desktop desktop, std::wstring fontFamily, std::vector<std::string> params,
               std::string settingsPath);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Closing the window ends the message loop (a test's window does not).
    bool endsApplication = true;

    HWND Handle() const { return hwnd_; }
    // The settings had the window maximized: the first show should maximize it.
    bool StartsMaximized() const { return startsMaximized_; }
    HACCEL Accelerators() const { return accelerators_; }
    window::Behaviour& Logic() { return logic_; }
    PreviewView& Preview() { return *preview_; }
    HWND OptionBox(std::size_t row) const { return boxes_[row]; }
    HWND OpenButton() const { return openButton_; }
    HWND ExportButton() const { return exportButton_; }
    HWND StatusBar() const { return status_; }
    HWND ProgramLabel() const { return label_; }
    HWND MachineBox() const { return machineBox_; }
    HWND ChecksumBox() const { return checksumBox_; }
    HWND MachineFound() const { return machineFound_; }
    HWND MachineLabel() const { return machineLabel_; }
    HWND TitleLogo() const { return logo_; }
    // Whether the logo shows its cursor now.
    bool LogoCursorShown() const { return logoCursor_; }
    // The option groups: those that change the preview (0), above the export
    // button, and those only the export reads (1), below it.
    HWND OptionGroup(int group) const { return groups_[group]; }

    // window::Face
    std::optional<std::string> RunFileDialog(window::FileDialogSpec& dialog) override;
    void ShowMessage(const window::MessageBoxText& message) override;
    std::optional<int> ChooseImageEntry(const Media& media, const Directory& directory,
                                        const std::vector<EntryVerdict>& verdicts) override;
    void OpenInBrowser(const std::string& path) override;
    void SetClipboardText(const std::string& text) override;
    void SetClipboardPicture(const std::string& png) override;
    void RunLater(int ms, std::function<void()> task) override;
    void ClearPreview() override;
    void ShowListing(const Listing& listing, const window::PreviewSettings& settings) override;
    void SetPreviewScale(int scale, bool lineSpacing, bool rebuildFollows) override;
    void SetRowSpacing(int scale, bool lineSpacing) override;
    window::PreviewPlace PreviewTop() const override;
    void ShowPreviewAt(window::PreviewPlace place) override;
    void ShowProgramLabel(const std::string& text) override;
    void ShowTitle(const std::string& title) override;
    void ShowStatus(const std::string& text) override;
    void SetOpenEnabled(bool enabled) override;
    void ShowRecent(const window::RecentFiles& recent) override;
    void ShowOptions(const Options& options) override;
    void ShowMachine(const std::string& text) override;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK LogoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK GroupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void PaintLogo(HDC dc);
    // A group's scrolling: to `pos` (clamped), and so far that `control` is wholly in view.
    void ScrollGroup(HWND group, int pos);
    void ScrollIntoView(HWND group, HWND control);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    void BuildControls();
    void BuildMenus();
    void ApplyDpi(int dpi);
    void Layout();
    // What the title bar, menu and borders of a normal window add at this scale.
    window::FrameMargins Frame() const;
    void RestorePlace();
    void RememberPlace();
    void Command(int id, int notification = 0);
    void FillRecentMenu();
    void DropFiles(HDROP drop);
    void BlinkLogo();
    int Scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }

    HINSTANCE instance_;
    Desktop desktop_;
    std::wstring fontFamily_;
    HWND hwnd_ = nullptr;
    window::Behaviour logic_;
    std::unique_ptr<PreviewView> preview_;
    HWND browseNote_ = nullptr, openButton_ = nullptr, exportButton_ = nullptr, label_ = nullptr, status_ = nullptr;
    HWND machineLabel_ = nullptr, machineBox_ = nullptr, machineFound_ = nullptr;
    // The checksum choice (kChoiceTable's row), between the boxes and the machine.
    HWND checksumLabel_ = nullptr, checksumBox_ = nullptr, checksumNote_ = nullptr;
    HWND logo_ = nullptr;
    HFONT logoFont_ = nullptr;
    bool logoCursor_ = true;
    HWND groups_[2] = {nullptr, nullptr};
    int groupContent_[2] = {0, 0};  // each group's full height, as last laid out
    int groupScroll_[2] = {0, 0};
    bool closing_ = false;  // boxes shown now have no window to stand over
    std::vector<HWND> boxes_, notes_;  // by option row; a note is null where the row has none
    HMENU menu_ = nullptr, fileMenu_ = nullptr, recentMenu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HFONT uiFont_ = nullptr, boldFont_ = nullptr;
    std::vector<HICON> icons_;  // the buttons' pictures
    int dpi_ = 96;
    int columnBottom_ = 0;  // where the option column ends, as last laid out
    bool startsMaximized_ = false;
    std::map<UINT_PTR, std::function<void()>> tasks_;
    UINT_PTR nextTask_ = 1;
};

}  // namespace listavo::win32
