#include "main/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "about/about_form.h"
#include "chain/line_chain.h"
#include "embedded_assets.h"
#include "files/safe_write.h"
#include "image/paths.h"
#include "main/elided_label.h"
#include "main/openable_files.h"
#include "main/option_column.h"
#include "main/preview_font.h"
#include "main/qt_text.h"
#include "main/settings_file.h"
#include "main/show_msg.h"
#include "main/text_actions.h"
#include "main/title_logo.h"
#include "page/html_page.h"
#include "page/page_file.h"
#include "preview/memo_render.h"
#include "preview/preview_edit.h"
#include "product.h"
#include "text/text_file.h"

namespace listavo::app {
namespace {

const QString kSection = QStringLiteral("Settings");
constexpr int kBlinkMs = 312;
// Small enough for 1920 x 1080 at scale 2 (960 x 540 logical) with a frame.
constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 400;

// The one file a drag may bring: a local file of a kind the window opens.
std::optional<QString> DroppableFile(const QMimeData* mime) {
    const QList<QUrl> urls = mime ? mime->urls() : QList<QUrl>();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (!IsOpenableName(path) || QFileInfo(path).isDir()) return std::nullopt;
    return path;
}

struct OptionKey {
    const char* key;
    bool Options::*option;
    QCheckBox* TForm1::*box;
};

// The order in which the settings file is read and written.
constexpr std::array<OptionKey, kOptionCount> kOptionKeys = {{
    {"Links", &Options::links, &TForm1::linksChkBox},
    {"LowerCase", &Options::lowerCase, &TForm1::lowerChkBox},
    {"DblSize", &Options::dblSize, &TForm1::dblsizeChkBox},
    {"Format", &Options::format, &TForm1::formatChkBox},
    {"LineBreak", &Options::lineBreak, &TForm1::breakChkBox},
    {"Indented", &Options::indented, &TForm1::indentedChkBox},
    {"SyntaxHighlighting", &Options::syntaxHighlighting, &TForm1::synhltChkBox},
    {"LineSpacing", &Options::lineSpacing, &TForm1::linespcChkBox},
    {"CopyWOFF", &Options::copyWoff, &TForm1::copywoffChkBox},
    {"OpenBrowser", &Options::openBrowser, &TForm1::browserChkBox},
    {"SingleFile", &Options::singleFile, &TForm1::singleFileChkBox},
}};

std::string Utf8(const QString& s) { return s.toStdString(); }

// The hourglass for the whole of a long piece of work, restored on every path.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QLabel* NoteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QCheckBox* OptionBox(const QString& caption, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    return box;
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback, const QWidget* w) {
    return QIcon::fromTheme(QString::fromLatin1(name), w->style()->standardIcon(fallback));
}

}  // namespace

// Marks the window busy for the length of a load, export or rebuild. Check
// boxes changed meanwhile (pending events run while the preview fills, and in
// modal boxes) are applied when the outermost piece of work ends.
class BusyScope {
public:
    explicit BusyScope(TForm1& form) : form_(form) { ++form_.busy_; }
    ~BusyScope() {
        if (--form_.busy_ == 0) form_.RunPending();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TForm1& form_;
};

TForm1::TForm1(Platform platform, QStringList params, QString settingsPath, QWidget* parent)
    : QMainWindow(parent),
      platform_(std::move(platform)),
      params_(std::move(params)),
      settingsPath_(std::move(settingsPath)),
      image_(std::make_unique<ProgramImage>()) {
    BuildUi();
    ConnectHandlers();
    textActions = new TextActions(*this, platform_);

    // What the window does once its controls exist.
    setWindowTitle(Str(product::kTitle));
    listing_.clear();
    programName_.clear();
    programLoaded_ = false;
    LoadIni();
    RegisterPreviewFont();
    Memo1->setFont(PreviewFont());
    SetMemoFontSize();
    notYetActivated_ = true;

    AboutForm = new TAboutForm(platform_.openUrl, this);
    AboutForm->hide();
}

TForm1::~TForm1() {
    listing_.clear();
    SaveIni();
}

void TForm1::BuildUi() {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(DrawAppIcon(64)));
    setAcceptDrops(true);

    prgOpenDialog = {FileDialog::Mode::Open, QStringLiteral("Open a Plus/4 BASIC program in .prg format"),
                     OpenDialogFilter(), QString(), QString(), QString()};
    htmlSaveDialog = {FileDialog::Mode::Save, QStringLiteral("Save HTML file"),
                      QStringLiteral("HTML files (*.html *.htm);;All files (*)"), QStringLiteral("html"), QString(),
                      QString()};

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QWidget(central);
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(0, 16, 0, 0);
    left->setSpacing(0);

    // The title logo: the picture with the cursor lies over the one without,
    // and the timer shows and hides it.
    auto* logo = new QWidget(column);
    logo->setFixedSize(kTitleLogoWidth, kTitleLogoHeight);
    TitleImg2 = new QLabel(logo);
    TitleImg2->setObjectName(QStringLiteral("TitleImg2"));
    TitleImg2->setPixmap(DrawTitleLogo(false));
    TitleImg = new QLabel(logo);
    TitleImg->setObjectName(QStringLiteral("TitleImg"));
    TitleImg->setPixmap(DrawTitleLogo(true));
    for (QLabel* img : {TitleImg2, TitleImg}) {
        img->setGeometry(0, 0, kTitleLogoWidth, kTitleLogoHeight);
        img->setCursor(Qt::PointingHandCursor);
        img->installEventFilter(this);
    }

    auto indented = [&](QWidget* w, int by) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(by, 0, 0, 0);
        row->addWidget(w);
        row->addStretch(1);
        left->addLayout(row);
    };
    auto note = [&](const QString& text) {
        QLabel* label = NoteLabel(text, column);
        indented(label, 16);
        return label;
    };
    auto button = [&](const QString& caption, const char* name, int height) {
        auto* b = new QPushButton(caption, column);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(148, height);
        b->setIconSize(QSize(24, 24));
        indented(b, 33);
        return b;
    };
    auto box = [&](const QString& caption, const char* name) {
        QCheckBox* b = OptionBox(caption, name, column);
        left->addWidget(b);
        return b;
    };

    left->addWidget(logo);
    left->addSpacing(16);
    Label1 = NoteLabel(QStringLiteral("Browse for a Plus/4 BASIC program:"), column);
    indented(Label1, 11);
    left->addSpacing(6);
    prgOpenBtn = button(QStringLiteral("Open a .prg file"), "prgOpenBtn", 43);
    left->addSpacing(16);
    linksChkBox = box(QStringLiteral("Convert target line numbers to links"), "linksChkBox");
    Label3 = note(QStringLiteral("(after GO TO, GOTO, GOSUB, RUN, THEN,\nELSE, RESTORE, RESUME and TRAP)"));
    left->addSpacing(10);
    lowerChkBox = box(QStringLiteral("Lower case"), "lowerChkBox");
    Label2 = note(QStringLiteral("(as if switching by [C=] + [Shift])"));
    left->addSpacing(8);
    dblsizeChkBox = box(QStringLiteral("Double size font"), "dblsizeChkBox");
    left->addSpacing(13);
    formatChkBox = box(QStringLiteral("Format listing with spaces"), "formatChkBox");
    Label5 = note(QStringLiteral("(replace lines like  IFA>0THENPRINT\"OK\"\nwith IF A>0 THEN PRINT \"OK\")"));
    left->addSpacing(10);
    breakChkBox = box(QStringLiteral("Break long lines"), "breakChkBox");
    left->addSpacing(13);
    indentedChkBox = box(QStringLiteral("Numbered list style"), "indentedChkBox");
    Label7 = note(QStringLiteral("(line numbers aligned right; indented lines)"));
    left->addSpacing(9);
    synhltChkBox = box(QStringLiteral("Syntax highlighting"), "synhltChkBox");
    left->addSpacing(13);
    linespcChkBox = box(QStringLiteral("Line spacing"), "linespcChkBox");
    left->addSpacing(53);
    startBtn = button(QStringLiteral("Create HTML file"), "startBtn", 45);
    left->addSpacing(3);
    copywoffChkBox = box(QStringLiteral("Copy C64 font file beside the HTML file "), "copywoffChkBox");
    Label6 = note(QStringLiteral("(only if it isn't there already)"));
    left->addSpacing(9);
    singleFileChkBox = box(QStringLiteral("Font inside the HTML file"), "singleFileChkBox");
    note(QStringLiteral("(the page needs no font file beside it)"));
    left->addSpacing(9);
    browserChkBox = box(QStringLiteral("Open generated HTML file in browser"), "browserChkBox");
    left->addStretch(1);
    column->setMinimumWidth(267);
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* options = new OptionColumn(column, central);

    const Options defaults;
    for (const OptionKey& k : kOptionKeys) (this->*k.box)->setChecked(defaults.*k.option);

    auto* right = new QVBoxLayout;
    right->setSpacing(1);
    prgNameLbl = new ElidedLabel(QStringLiteral("A sample \"Hello World!\""), central);
    prgNameLbl->setObjectName(QStringLiteral("prgNameLbl"));
    right->addWidget(prgNameLbl);
    Memo1 = new PreviewEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAcceptDrops(false);  // a dropped file goes to the window, which loads it
    Memo1->setUndoRedoEnabled(false);
    Memo1->setMinimumSize(200, 160);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    // The selection stays visible when the preview loses the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    Memo1->setPalette(pal);
    right->addWidget(Memo1, 1);

    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(29, 8, 15, 20);
    outer->setSpacing(0);
    outer->addWidget(options);
    outer->addLayout(right, 1);

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    OpenPrg = fileMenu->addAction(ThemeIcon("document-open", QStyle::SP_DialogOpenButton, this),
                                  QStringLiteral("&Open .prg"));
    OpenRecentMenu = fileMenu->addMenu(QStringLiteral("Open &Recent"));
    OpenRecentMenu->setObjectName(QStringLiteral("OpenRecentMenu"));
    HTMLmenu = fileMenu->addAction(ThemeIcon("document-save-as", QStyle::SP_DialogSaveButton, this),
                                   QStringLiteral("&Create HTML"));
    fileMenu->addSeparator();
    QuitMenu = fileMenu->addAction(ThemeIcon("application-exit", QStyle::SP_DialogCloseButton, this),
                                   QStringLiteral("&Quit"));
    AboutMenu = menuBar()->addAction(QStringLiteral("&About"));
    OpenPrg->setShortcut(QKeySequence::Open);
    // Ctrl+S where saving is the habit, Ctrl+E for "export".
    HTMLmenu->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_E)});
    QuitMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    AboutMenu->setShortcut(QKeySequence(Qt::Key_F1));
    // A top-level menu-bar item's shortcut works only when the window holds the action.
    addAction(AboutMenu);
    prgOpenBtn->setToolTip(QStringLiteral("Open a Plus/4 BASIC program (Ctrl+O)"));
    startBtn->setToolTip(QStringLiteral("Write the listing as an HTML page (Ctrl+S)"));
    for (QLabel* img : {TitleImg, TitleImg2}) img->setToolTip(QStringLiteral("About Listavo (F1)"));
    OpenPrg->setObjectName(QStringLiteral("OpenPrg"));
    HTMLmenu->setObjectName(QStringLiteral("HTMLmenu"));
    QuitMenu->setObjectName(QStringLiteral("QuitMenu"));
    AboutMenu->setObjectName(QStringLiteral("AboutMenu"));
    prgOpenBtn->setIcon(OpenPrg->icon());
    startBtn->setIcon(HTMLmenu->icon());

    QWidget* order[] = {prgOpenBtn,    linksChkBox,   lowerChkBox,    dblsizeChkBox, formatChkBox,
                        breakChkBox,   indentedChkBox, synhltChkBox,  linespcChkBox, startBtn,
                        copywoffChkBox, singleFileChkBox, browserChkBox, Memo1};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kBlinkMs);
    Timer1->start();

    // Opens at its design size, or larger where the platform's fonts need it;
    // may shrink (the option column then scrolls) to fit small or scaled screens.
    const QSize design(1008, 700);
    setMinimumSize(minimumSizeHint().expandedTo(QSize(kMinimumWidth, kMinimumHeight)));
    resize(design.expandedTo(sizeHint()));
    FitToScreen();
}

void TForm1::FitToScreen() {
    const QScreen* s = screen();
    if (!s) return;
    // The frame is not known before the window is first shown: allow for a
    // usual title bar and border. The platform centres the window.
    const QSize frame(2 * 8, 40);
    const QSize room = (s->availableGeometry().size() - frame).expandedTo(minimumSize());
    resize(size().boundedTo(room));
}

void TForm1::ConnectHandlers() {
    connect(prgOpenBtn, &QPushButton::clicked, this, [this] { OpenPrgfile(); });
    connect(OpenPrg, &QAction::triggered, this, [this] { OpenPrgfile(); });
    connect(startBtn, &QPushButton::clicked, this, [this] { CreateHTML(); });
    connect(HTMLmenu, &QAction::triggered, this, [this] { CreateHTML(); });
    connect(QuitMenu, &QAction::triggered, this, &QWidget::close);
    connect(AboutMenu, &QAction::triggered, this, [this] { ShowAbout(); });
    // Built when it opens, so no action is deleted while it is being chosen.
    connect(OpenRecentMenu, &QMenu::aboutToShow, this,
            [this] { FillRecentMenu(*OpenRecentMenu, recent_, [this](const RecentItem& i) { OpenRecent(i); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { TitleImg->setHidden(!TitleImg->isHidden()); });

    connect(linksChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(lowerChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(breakChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(synhltChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(dblsizeChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::fontSize); });
    connect(linespcChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::lineSpacing); });
    connect(formatChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::listing); });
    connect(indentedChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::listing); });
    // A page that carries its font needs no copy beside it.
    connect(singleFileChkBox, &QCheckBox::toggled, copywoffChkBox, &QWidget::setDisabled);
}

Options TForm1::CurrentOptions() const {
    Options o;
    for (const OptionKey& k : kOptionKeys) o.*k.option = (this->*k.box)->isChecked();
    return o;
}

// ---- Start-up and window events -------------------------------------------

void TForm1::FormActivate() {
    if (!notYetActivated_) return;
    if (busy_) {  // activated while other work lets events run: load when it is done
        QTimer::singleShot(50, this, [this] { FormActivate(); });
        return;
    }
    // Cleared before the load: a message box shown by it activates the window
    // again when it closes, and that must not load a second time.
    notYetActivated_ = false;
    BusyScope busy(*this);
    if (!params_.isEmpty())
        LoadPrgFromParam();
    else
        LoadPrgFromRes();
    MemoLst();
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Some desktops never activate a window that was started in the
    // background; the start-up load must not wait for the user's first click.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == TitleImg || watched == TitleImg2) && event->type() == QEvent::MouseButtonRelease) {
        ShowAbout();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::ShowAbout() {
    if (platform_.showModal) platform_.showModal(*AboutForm);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!busy_ && DroppableFile(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppableFile(event->mimeData());
    if (busy_ || !path) return;
    event->acceptProposedAction();
    // Loaded once the drop is over: a message box must not keep the program
    // the file came from waiting for the drop to finish.
    QTimer::singleShot(0, this, [this, p = *path] { LoadDroppedFile(p); });
}

// ---- Load sequences ----------------------------------------------------------

template <class Fill>
bool TForm1::LoadSteps(Fill fill) {
    programLoaded_ = false;
    if (const Status read = fill(); !read) {
        ShowMsg(read.message());
        return false;
    }
    const ChainCheck chain = ChkPrg(*image_);
    if (!chain.status) {
        ShowMsg(chain.status.message());
        return false;
    }
    numberWidth_ = chain.numberWidth;
    ListingBuild build = ProcessPrg(*image_, numberWidth_, CurrentListingFormat());
    listing_ = std::move(build.listing);
    if (!build.status) {
        ShowMsg(build.status.message());
        return false;
    }
    programLoaded_ = true;
    return true;
}

// For the loads defined beside the window (app/media).
template bool TForm1::LoadSteps(std::function<Status()>);

bool TForm1::LoadPrgFile(const QString& path, bool drawPreview, const QString& entry) {
    prgOpenBtn->setEnabled(false);
    struct Reenable {
        QPushButton* b;
        ~Reenable() { b->setEnabled(true); }
    } reenable{prgOpenBtn};

    if (const std::optional<bool> image = LoadImageFile(path, drawPreview, entry)) return *image;
    entryPageName_.clear();
    Memo1->clear();
    prgNameLbl->clear();
    if (!LoadSteps([&] { return ReadProgramOrText(*image_, Utf8(path)); })) return false;
    prgNameLbl->setText(path);
    loadedFrom_ = path;
    programName_ = QString::fromStdString(FileNameWithoutExtension(Utf8(path)));
    AddRecent(RecentItem{path, QString()});
    if (drawPreview) MemoLst();
    return true;
}

void TForm1::AddRecent(const RecentItem& item) {
    recent_.Add(item);
    OpenRecentMenu->menuAction()->setEnabled(true);
}

void TForm1::OpenRecent(const RecentItem& item) {
    if (busy_) return;
    BusyScope busy(*this);
    if (LoadChosenFile(item.path, item.entry) || QFileInfo::exists(item.path)) return;
    // Gone since: its message has been shown, and the list forgets it.
    recent_.Remove(item);
    OpenRecentMenu->menuAction()->setEnabled(!recent_.Items().empty());
}

void TForm1::LoadPrgFromParam() {
    // Messages and the label show where the file really is.
    LoadPrgFile(QDir::toNativeSeparators(QFileInfo(params_.first()).absoluteFilePath()), false);
}

void TForm1::LoadPrgFromRes() {
    programName_ = kSampleProgramName;
    loadedFrom_.clear();
    const auto sample = assets::SampleProgram();
    if (sample.empty()) return;  // a build without the sample starts empty
    const bool loaded = LoadSteps([&] {
        FillFromBuffer(*image_, sample);
        return Status::Success();
    });
    if (loaded) htmlSaveDialog.fileName = kSampleProgramName;
}

void TForm1::OpenPrgfile() {
    if (busy_) return;
    BusyScope busy(*this);
    const std::optional<QString> chosen = platform_.runFileDialog(this, prgOpenDialog);
    if (!chosen || chosen->isEmpty()) return;
    LoadChosenFile(*chosen);
}

void TForm1::LoadDroppedFile(const QString& path) {
    if (busy_) return;
    BusyScope busy(*this);
    LoadChosenFile(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool TForm1::LoadChosenFile(const QString& path, const QString& entry) {
    prgOpenDialog.fileName = path;
    prgOpenDialog.initialDir = QString::fromStdString(DirectoryPart(Utf8(path)));
    return LoadPrgFile(path, true, entry);
}

// ---- Preview -----------------------------------------------------------------

void TForm1::OnOptionChange(bool Pending::*what) {
    pending_.*what = true;
    if (busy_ == 0) RunPending();
}

void TForm1::RunPending() {
    if (busy_ || !(pending_.fontSize || pending_.listing || pending_.preview || pending_.lineSpacing)) return;
    // An option change keeps the line at the top of the view where it is.
    const PreviewEdit::TopLine top = Memo1->LineAtTop();
    const bool wasShown = programLoaded_;
    while (busy_ == 0 && (pending_.fontSize || pending_.listing || pending_.preview || pending_.lineSpacing)) {
        const Pending p = std::exchange(pending_, Pending{});
        if (p.fontSize) ApplyFontSize();
        if (p.listing && programLoaded_) RebuildListing();
        if (p.fontSize || p.listing || p.preview)
            MemoLst();
        else
            SetLineSpacing(linespcChkBox->isChecked());
    }
    if (wasShown && programLoaded_) Memo1->ShowAtTop(top);
}

void TForm1::MemoLst() {
    if (!programLoaded_) return;
    BusyScope busy(*this);
    const PreviewStyle style{lowerChkBox->isChecked(), synhltChkBox->isChecked(), linksChkBox->isChecked()};
    const bool wrap = breakChkBox->isChecked();
    WaitCursor wait;
    QCoreApplication::processEvents();
    Memo1->clear();
    if (wrap) {
        Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
        Memo1->setWordWrapMode(QTextOption::WrapAnywhere);
    } else {
        Memo1->setLineWrapMode(QTextEdit::NoWrap);
    }
    QCoreApplication::processEvents();
    Indent();
    SetLineSpacing(linespcChkBox->isChecked());
    // Filled apart and handed over whole: nothing is drawn while it fills, and
    // once shown only the paragraphs in view are shaped.
    QTextDocument* doc = Memo1->NewDocument();
    MemoRenderer(style).Render(*doc, listing_, Memo1->document()->firstBlock().blockFormat());
    // The editor deletes the document it started with itself; ours are
    // children of the preview and go when they are replaced.
    const QPointer<QTextDocument> old = Memo1->document();
    Memo1->setDocument(doc);
    if (old && old->parent() == Memo1) delete old.data();
    Memo1->setTextCursor(QTextCursor(doc));
}

void TForm1::ApplyFontSize() {
    // A rebuild follows; the old text is not laid out again at the new size first.
    if (programLoaded_) Memo1->clear();
    scale_ = dblsizeChkBox->isChecked() ? 2 : 1;
    QFont f = Memo1->font();
    f.setPointSize(scale_ * 6);
    Memo1->setFont(f);
    SetLineSpacing(linespcChkBox->isChecked());  // rows as tall as at this scale
}

void TForm1::SetMemoFontSize() {
    ApplyFontSize();
    MemoLst();
}

ListingFormat TForm1::CurrentListingFormat() const {
    return ListingFormat{formatChkBox->isChecked(), indentedChkBox->isChecked()};
}

void TForm1::RebuildListing() {
    // The image passed its checks when it was loaded; the builder's verdict
    // cannot differ with the format options, so it is not looked at again.
    listing_ = ProcessPrg(*image_, numberWidth_, CurrentListingFormat()).listing;
}

void TForm1::FormatList() {
    if (!programLoaded_) return;
    BusyScope busy(*this);
    RebuildListing();
    MemoLst();
}

namespace {

void MergeIntoAllParagraphs(QTextEdit* memo, const QTextBlockFormat& f) {
    QTextCursor c(memo->document());
    c.select(QTextCursor::Document);
    c.mergeBlockFormat(f);
}

}  // namespace

void TForm1::SetLineSpacing(bool on) {
    QTextBlockFormat f;
    // Rows exactly as tall as the page's, in whole pixels, so graphics of
    // stacked characters look the same in both. The font's line is one em,
    // the page's font size, so the page's ratio gives the page's rows; the
    // extra room goes below the text, where it keeps an underline off the
    // next row.
    f.setLineHeight(100.0 * PageRowPixels(scale_, on) / PageFontPixels(scale_),
                    QTextBlockFormat::ProportionalHeight);
    MergeIntoAllParagraphs(Memo1, f);
    Memo1->setTextCursor(QTextCursor(Memo1->document()));
}

double TForm1::RowPitch() const {
    const QTextBlockFormat f = Memo1->document()->firstBlock().blockFormat();
    return f.lineHeight(std::ceil(QFontMetricsF(Memo1->font()).height()), 1.0);
}

void TForm1::SetHangingIndent(double points) {
    const double pixels = points * Memo1->logicalDpiX() / 72.0;
    QTextBlockFormat f;
    f.setLeftMargin(pixels);
    f.setTextIndent(-pixels);  // the first line starts at the margin, the rest under the text
    MergeIntoAllParagraphs(Memo1, f);
}

double TForm1::HangingIndentPoints() const {
    return Memo1->document()->firstBlock().blockFormat().leftMargin() * 72.0 / Memo1->logicalDpiX();
}

void TForm1::Indent() {
    if (!programLoaded_) return;
    // One 6-point character cell per digit of the widest line number, plus the blank.
    SetHangingIndent(indentedChkBox->isChecked() ? scale_ * (numberWidth_ + 1) * 6.0 : 0.0);
}

// ---- Export ------------------------------------------------------------------

void TForm1::CreateHTML() {
    if (busy_) return;
    BusyScope busy(*this);
    if (!programLoaded_) {
        ShowMsg(QStringLiteral("Open a Plus/4 BASIC program!"), true);
        return;
    }
    if (htmlSaveDialog.initialDir.isEmpty()) htmlSaveDialog.initialDir = prgOpenDialog.initialDir;
    if (!prgOpenDialog.fileName.isEmpty()) {
        const std::string source = Utf8(prgOpenDialog.fileName);
        const std::string name = source.substr(DirectoryPart(source).size());
        htmlSaveDialog.fileName = QString::fromStdString(ReplaceExtension(name, ".html"));
    }
    if (!entryPageName_.isEmpty()) htmlSaveDialog.fileName = entryPageName_;
    const std::optional<QString> chosen = platform_.runFileDialog(this, htmlSaveDialog);
    if (!chosen || chosen->isEmpty()) return;
    const std::string page = Utf8(*chosen);
    // Until a page is written there, the folder stays where the last page went:
    // a folder that refused the page (/proc, say) may hang the next dialog.
    htmlSaveDialog.fileName = QString::fromStdString(page.substr(DirectoryPart(page).size()));
    if (!loadedFrom_.isEmpty() && IsSameFile(page, Utf8(loadedFrom_))) {
        // The dialog can name the program's own file: a page written there would destroy it.
        ShowMsg(QStringLiteral("%1 is the program itself; choose another file name.").arg(*chosen), true);
        return;
    }

    const Options o = CurrentOptions();
    const PageLines lines = BuildHTMLPage(listing_, Utf8(programName_), o, numberWidth_, scale_, assets::WebFont());
    Status done = WritePageFile(page, lines);
    if (done) {
        htmlSaveDialog.fileName = *chosen;
        htmlSaveDialog.initialDir = QString::fromStdString(DirectoryPart(page));
    }
    if (done && o.copyWoff && !o.singleFile) done = CopyFontFile(DirectoryPart(page), assets::WebFont());
    if (done && o.openBrowser && platform_.openUrl) platform_.openUrl(QUrl::fromLocalFile(*chosen));
    if (!done) ShowMsg(QStringLiteral("Couldn't create file %1").arg(*chosen), true);
}

// ---- Settings ----------------------------------------------------------------

void TForm1::LoadIni() {
    IniFile ini;
    // An unreadable file gives the defaults, and is then left alone at exit.
    settingsReadable_ = ini.Load(settingsPath_);
    const auto existingDir = [](const QString& dir) { return QFileInfo(dir).isDir() ? dir : QString(); };
    asRead_.sourceDir = ini.Value(kSection, QStringLiteral("SourceDir"), QString());
    prgOpenDialog.initialDir = existingDir(asRead_.sourceDir);
    asRead_.targetDir = ini.Value(kSection, QStringLiteral("TargetDir"), QString());
    htmlSaveDialog.initialDir = existingDir(asRead_.targetDir);
    const Options defaults;
    for (std::size_t i = 0; i < kOptionKeys.size(); ++i) {
        const OptionKey& k = kOptionKeys[i];
        const QString fallback = (defaults.*k.option) ? QStringLiteral("1") : QStringLiteral("0");
        asRead_.flags[i] = ini.Value(kSection, QString::fromLatin1(k.key), fallback) == QStringLiteral("1");
        (this->*k.box)->setChecked(asRead_.flags[i]);
    }
    asRead_.recent.Read(ini);
    recent_ = asRead_.recent;
    OpenRecentMenu->menuAction()->setEnabled(!recent_.Items().empty());
}

bool TForm1::SaveIni() {
    if (!settingsReadable_ || settingsPath_.isEmpty()) return false;
    bool same = QFileInfo(settingsPath_).isFile() && asRead_.sourceDir == prgOpenDialog.initialDir &&
                asRead_.targetDir == htmlSaveDialog.initialDir;
    for (std::size_t i = 0; same && i < kOptionKeys.size(); ++i)
        same = (this->*kOptionKeys[i].box)->isChecked() == asRead_.flags[i];
    // The recent list has its own section: when only it changed, the twelve
    // keys stay exactly as they are in the file.
    const bool recentSame = recent_ == asRead_.recent;
    if (same && recentSame) return true;

    // Read afresh so that keys written by others since start-up survive.
    IniFile ini;
    if (!ini.Load(settingsPath_)) return false;
    if (!same) {
        ini.SetValue(kSection, QStringLiteral("SourceDir"), prgOpenDialog.initialDir);
        ini.SetValue(kSection, QStringLiteral("TargetDir"), htmlSaveDialog.initialDir);
        for (const OptionKey& k : kOptionKeys)
            ini.SetValue(kSection, QString::fromLatin1(k.key),
                         (this->*k.box)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (!recentSame) recent_.Write(ini);
    return ini.Save(settingsPath_);
}

}  // namespace listavo::app
