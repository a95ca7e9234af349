#pragma once
// The main window: the Qt face of the window's behaviour (window/). It holds
// the controls, hands the user's commands to the behaviour and shows what the
// behaviour asks for.

#include <QMainWindow>
#include <QStringList>
#include <QTextBlockFormat>
#include <array>
#include <memory>
#include <optional>

#include "behaviour.h"
#include "face.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "main/elided_label.h"
#include "main/platform.h"
#include "option_table.h"
#include "options.h"
#include "preview/memo_render.h"
#include "preview/preview_edit.h"
#include "preview_rows.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;

namespace listavo::app {

class TAboutForm;
class TextActions;

class TForm1 : public QMainWindow, private window::Face {
    Q_OBJECT
public:
    // params: the command-line arguments after the program's own name.
    // settingsPath: the INI file to read now and write when the window goes.
    TForm1(Platform platform, QStringList params, QString settingsPath, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, named as the window's design names them.
    QLabel* TitleImg2 = nullptr;
    QLabel* TitleImg = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* prgOpenBtn = nullptr;
    QPushButton* startBtn = nullptr;
    // The box of an option, one per row of the option table.
    QCheckBox* BoxOf(bool Options::*member) const;
    QComboBox* checksumBox = nullptr;
    QComboBox* machineBox = nullptr;
    QLabel* machineFoundLbl = nullptr;
    ElidedLabel* prgNameLbl = nullptr;
    PreviewEdit* Memo1 = nullptr;
    QAction* OpenPrg = nullptr;
    QMenu* OpenRecentMenu = nullptr;
    QAction* HTMLmenu = nullptr;
    QAction* QuitMenu = nullptr;
    QAction* AboutMenu = nullptr;
    QTimer* Timer1 = nullptr;
    TAboutForm* AboutForm = nullptr;
    TextActions* textActions = nullptr;

    // The behaviour this window shows: program, options, dialogs' folders, recent list.
    window::Behaviour& Logic() { return logic_; }
    const window::Behaviour& Logic() const { return logic_; }

    bool ProgramLoaded() const { return logic_.ProgramLoaded(); }
    QString ProgramName() const;
    // The file the program came from (a program, text or image); empty for the sample.
    QString LoadedFrom() const;
    int NumberWidth() const { return logic_.NumberWidth(); }
    int Scale() const { return logic_.Scale(); }
    const Listing& CurrentListing() const { return logic_.CurrentListing(); }
    const ProgramImage& Image() const { return logic_.Image(); }
    bool Busy() const { return logic_.Busy(); }
    Options CurrentOptions() const { return logic_.CurrentOptions(); }
    const window::RecentFiles& Recent() const { return logic_.Recent(); }

    // The first activation's load; runs once, however often the window activates.
    void FormActivate() { logic_.Activate(); }

    // Commands. Each is ignored while another load, export or rebuild runs.
    void OpenPrgfile() { logic_.OpenPrgfile(); }
    void CreateHTML() { logic_.CreateHTML(); }
    void LoadDroppedFile(const QString& path);
    void OpenRecent(const window::RecentItem& item) { logic_.OpenRecent(item); }

    // Draws the listing into the preview again.
    void MemoLst() { logic_.MemoLst(); }
    // The preview's metrics as last applied: the height of a row in pixels
    // and the hanging indent in points.
    double RowPitch() const;
    double HangingIndentPoints() const;

    // Whether paragraphs of the preview remain to be brought up to date
    // while the window is idle, after an option change.
    bool PreviewFilling() const { return !previewLines_.Complete() || formatNext_ < previewLines_.Count(); }

    // SaveIni: false when the file had to be written and could not.
    bool SaveIni();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The settings are saved here, where a box can still say they could not be.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QCheckBox*, window::kOptionTable.size()> optionBoxes_{};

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

    void BuildUi();
    void ConnectHandlers();
    void FitToScreen();
    // The place the settings file remembers, brought onto today's screens.
    void RestorePlace();
    void RememberPlace();
    void ShowAbout();
    // A paragraph of the preview: rows as tall as the page's, continuation rows
    // indented by `hangingIndentPoints`.
    QTextBlockFormat ParagraphFormat(int scale, bool lineSpacing, double hangingIndentPoints) const;
    static double RowHeightPercent(int scale, bool lineSpacing);
    // The check box of an option.
    // Brings the preview's paragraphs first..last up to date with its lines, in one edit.
    void FillPreview(int first, int last);
    void FillInView();
    // The last paragraph in view when `first` is at the top.
    int LastInView(int first) const;
    // One idle turn of bringing the rest up to date.
    void FillSlice();
    void WriteLine(QTextCursor& cursor, int paragraph, const window::PreviewLine& line);
    // Gives the paragraph paragraph_ when it has another.
    void FormatParagraph(QTextCursor& cursor, const QTextBlock& block);

    Platform platform_;
    window::Behaviour logic_;
    bool shown_ = false;  // a window never shown has no place of its own to keep
    // The preview's lines, one a paragraph; an option change makes those in
    // view first and the rest while idle, and the preview's rows come from them.
    window::PreviewLines previewLines_;
    std::optional<MemoRenderer> renderer_;  // the formats of the settings shown
    QTextBlockFormat paragraph_;            // every paragraph's, under those settings
    // A paragraph whose user state is this has paragraph_ as its format;
    // the paragraphs from formatNext_ on may not yet.
    int formatStamp_ = -1;
    int formatNext_ = 0;
    QTimer* fillTimer_ = nullptr;
};

}  // namespace listavo::app
