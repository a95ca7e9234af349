#pragma once
// The main window: holds the program, its listing and every control, and runs
// the load, preview, export and settings work on the user-interface thread.

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "image/program_image.h"
#include "listing/listing.h"
#include "main/elided_label.h"
#include "main/platform.h"
#include "main/recent_files.h"
#include "options.h"
#include "preview/preview_edit.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;

namespace listavo::app {

class TAboutForm;
class TextActions;

inline constexpr int kOptionCount = 11;  // check boxes kept in the settings file
inline const QString kSampleProgramName = QStringLiteral("HelloWorld");

class TForm1 : public QMainWindow {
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
    QCheckBox* linksChkBox = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* lowerChkBox = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* dblsizeChkBox = nullptr;
    QCheckBox* formatChkBox = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* breakChkBox = nullptr;
    QCheckBox* indentedChkBox = nullptr;
    QLabel* Label7 = nullptr;
    QCheckBox* synhltChkBox = nullptr;
    QCheckBox* linespcChkBox = nullptr;
    QPushButton* startBtn = nullptr;
    QCheckBox* copywoffChkBox = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* singleFileChkBox = nullptr;
    QCheckBox* browserChkBox = nullptr;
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
    FileDialog prgOpenDialog;
    FileDialog htmlSaveDialog;

    bool ProgramLoaded() const { return programLoaded_; }
    const QString& ProgramName() const { return programName_; }
    // The file the program came from (a program, text or image); empty for the sample.
    const QString& LoadedFrom() const { return loadedFrom_; }
    int NumberWidth() const { return numberWidth_; }
    int Scale() const { return scale_; }
    const Listing& CurrentListing() const { return listing_; }
    const ProgramImage& Image() const { return *image_; }
    bool Busy() const { return busy_ != 0; }
    Options CurrentOptions() const;  // the ten check boxes, as they are now

    // The first activation's load: the command-line file, else the built-in
    // sample, then the preview. Runs once, however often the window activates.
    void FormActivate();

    // Commands. Each is ignored while another load, export or rebuild runs.
    void OpenPrgfile();
    void CreateHTML();
    void LoadDroppedFile(const QString& path);
    void OpenRecent(const RecentItem& item);
    const RecentFiles& Recent() const { return recent_; }

    // Preview.
    void MemoLst();
    void SetMemoFontSize();
    void FormatList();
    void SetLineSpacing(bool on);
    void SetHangingIndent(double points);
    void Indent();
    // The preview's metrics as last applied: the height of a row in pixels
    // and the hanging indent in points.
    double RowPitch() const;
    double HangingIndentPoints() const;

    // Settings. SaveIni: false when the file had to be written and could not.
    void LoadIni();
    bool SaveIni();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BusyScope;
    struct Pending {
        bool fontSize = false;
        bool listing = false;
        bool preview = false;
        bool lineSpacing = false;
    };
    struct SettingsAsRead {
        QString sourceDir;
        QString targetDir;
        std::array<bool, kOptionCount> flags{};
        RecentFiles recent;
    };

    void BuildUi();
    void ConnectHandlers();
    void LoadPrgFromParam();
    void LoadPrgFromRes();
    bool LoadChosenFile(const QString& path, const QString& entry = {});
    void FitToScreen();
    void AddRecent(const RecentItem& item);
    // `entry` names a program inside a disk or tape image (as Open Recent
    // remembers it); empty lets the user choose.
    bool LoadPrgFile(const QString& path, bool drawPreview, const QString& entry = {});
    // A disk or tape image (app/media): nothing when `path` is no image, else
    // whether a program from it was loaded.
    std::optional<bool> LoadImageFile(const QString& path, bool drawPreview, const QString& entry);
    template <class Fill>
    bool LoadSteps(Fill fill);
    ListingFormat CurrentListingFormat() const;
    void RebuildListing();
    void ApplyFontSize();
    void ShowAbout();
    // A check box changed: act now, or once the running work has finished.
    void OnOptionChange(bool Pending::*what);
    void RunPending();

    Platform platform_;
    QStringList params_;
    QString settingsPath_;
    SettingsAsRead asRead_;
    bool settingsReadable_ = true;
    bool programLoaded_ = false;
    Listing listing_;
    QString programName_;
    QString loadedFrom_;     // the file the program came from; empty for the sample
    QString entryPageName_;  // the save proposal for a program from an image
    std::unique_ptr<ProgramImage> image_;
    int numberWidth_ = 0;
    int scale_ = 1;
    bool notYetActivated_ = true;
    int busy_ = 0;
    Pending pending_;
    RecentFiles recent_;
};

}  // namespace listavo::app
