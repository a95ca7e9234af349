#include "main/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "about/about_form.h"
#include "chain/line_chain.h"
#include "embedded_assets.h"
#include "files/safe_write.h"
#include "image/paths.h"
#include "main/preview_font.h"
#include "main/qt_text.h"
#include "main/settings_file.h"
#include "main/show_msg.h"
#include "main/title_logo.h"
#include "page/html_page.h"
#include "page/page_file.h"
#include "preview/memo_render.h"
#include "product.h"

namespace listavo::app {
namespace {

const QString kSection = QStringLiteral("Settings");
constexpr int kBlinkMs = 312;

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
                     QStringLiteral(".prg files (*.prg);;All files (*)"), QString(), QString(), QString()};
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
    browserChkBox = box(QStringLiteral("Open generated HTML file in browser"), "browserChkBox");
    left->addStretch(1);
    column->setMinimumWidth(267);
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    const Options defaults;
    for (const OptionKey& k : kOptionKeys) (this->*k.box)->setChecked(defaults.*k.option);

    auto* right = new QVBoxLayout;
    right->setSpacing(1);
    prgNameLbl = new QLabel(QStringLiteral("A sample \"Hello World!\""), central);
    prgNameLbl->setObjectName(QStringLiteral("prgNameLbl"));
    prgNameLbl->setTextFormat(Qt::PlainText);
    right->addWidget(prgNameLbl);
    Memo1 = new QTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAcceptDrops(false);  // a dropped file goes to the window, which loads it
    Memo1->setUndoRedoEnabled(false);
    Memo1->setMinimumSize(200, 200);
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
    outer->addWidget(column, 0, Qt::AlignTop);
    outer->addLayout(right, 1);

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    OpenPrg = fileMenu->addAction(ThemeIcon("document-open", QStyle::SP_DialogOpenButton, this),
                                  QStringLiteral("Open .prg"));
    HTMLmenu = fileMenu->addAction(ThemeIcon("document-save-as", QStyle::SP_DialogSaveButton, this),
                                   QStringLiteral("Create HTML"));
    QuitMenu = fileMenu->addAction(ThemeIcon("application-exit", QStyle::SP_DialogCloseButton, this),
                                   QStringLiteral("Quit"));
    AboutMenu = menuBar()->addAction(QStringLiteral("About"));
    OpenPrg->setObjectName(QStringLiteral("OpenPrg"));
    HTMLmenu->setObjectName(QStringLiteral("HTMLmenu"));
    QuitMenu->setObjectName(QStringLiteral("QuitMenu"));
    AboutMenu->setObjectName(QStringLiteral("AboutMenu"));
    prgOpenBtn->setIcon(OpenPrg->icon());
    startBtn->setIcon(HTMLmenu->icon());

    QWidget* order[] = {prgOpenBtn,    linksChkBox,   lowerChkBox,    dblsizeChkBox, formatChkBox,
                        breakChkBox,   indentedChkBox, synhltChkBox,  linespcChkBox, startBtn,
                        copywoffChkBox, browserChkBox, Memo1};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kBlinkMs);
    Timer1->start();

    // Never smaller than designed, nor than the platform's fonts need.
    const QSize design(1008, 700);
    resize(design);
    setMinimumSize(design.expandedTo(minimumSizeHint()));
}

void TForm1::ConnectHandlers() {
    connect(prgOpenBtn, &QPushButton::clicked, this, [this] { OpenPrgfile(); });
    connect(OpenPrg, &QAction::triggered, this, [this] { OpenPrgfile(); });
    connect(startBtn, &QPushButton::clicked, this, [this] { CreateHTML(); });
    connect(HTMLmenu, &QAction::triggered, this, [this] { CreateHTML(); });
    connect(QuitMenu, &QAction::triggered, this, &QWidget::close);
    connect(AboutMenu, &QAction::triggered, this, [this] { ShowAbout(); });
    connect(Timer1, &QTimer::timeout, this, [this] { TitleImg->setHidden(!TitleImg->isHidden()); });

    connect(linksChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(lowerChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(breakChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(synhltChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::preview); });
    connect(dblsizeChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::fontSize); });
    connect(linespcChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::lineSpacing); });
    connect(formatChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::listing); });
    connect(indentedChkBox, &QCheckBox::toggled, this, [this] { OnOptionChange(&Pending::listing); });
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
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (busy_ || urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    LoadDroppedFile(urls.first().toLocalFile());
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

void TForm1::LoadPrgFile(const QString& path, bool drawPreview) {
    prgOpenBtn->setEnabled(false);
    struct Reenable {
        QPushButton* b;
        ~Reenable() { b->setEnabled(true); }
    } reenable{prgOpenBtn};

    Memo1->clear();
    prgNameLbl->clear();
    if (!LoadSteps([&] { return ReadPrg(*image_, Utf8(path)); })) return;
    prgNameLbl->setText(path);
    programName_ = QString::fromStdString(FileNameWithoutExtension(Utf8(path)));
    if (drawPreview) MemoLst();
}

void TForm1::LoadPrgFromParam() {
    // Messages and the label show where the file really is.
    LoadPrgFile(QDir::toNativeSeparators(QFileInfo(params_.first()).absoluteFilePath()), false);
}

void TForm1::LoadPrgFromRes() {
    programName_ = kSampleProgramName;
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

void TForm1::LoadChosenFile(const QString& path) {
    prgOpenDialog.fileName = path;
    prgOpenDialog.initialDir = QString::fromStdString(DirectoryPart(Utf8(path)));
    LoadPrgFile(path, true);
}

// ---- Preview -----------------------------------------------------------------

void TForm1::OnOptionChange(bool Pending::*what) {
    pending_.*what = true;
    if (busy_ == 0) RunPending();
}

void TForm1::RunPending() {
    while (busy_ == 0 && (pending_.fontSize || pending_.listing || pending_.preview || pending_.lineSpacing)) {
        const Pending p = std::exchange(pending_, Pending{});
        if (p.fontSize) ApplyFontSize();
        if (p.listing && programLoaded_) RebuildListing();
        if (p.fontSize || p.listing || p.preview)
            MemoLst();
        else
            SetLineSpacing(linespcChkBox->isChecked());
    }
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
    // Filled apart (nothing is drawn meanwhile) and then handed over whole,
    // the text is laid out lazily from the top, as for any new document,
    // rather than all at once before the window can answer again.
    auto* doc = new QTextDocument(Memo1);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(Memo1->font());
    MemoRenderer(style).Render(*doc, listing_, Memo1->document()->firstBlock().blockFormat());
    // The editor deletes the document it started with itself; ours are
    // children of the preview and go when they are replaced.
    const QPointer<QTextDocument> old = Memo1->document();
    Memo1->setDocument(doc);
    if (old && old->parent() == Memo1) delete old.data();
    Memo1->setTextCursor(QTextCursor(doc));
}

void TForm1::ApplyFontSize() {
    scale_ = dblsizeChkBox->isChecked() ? 2 : 1;
    QFont f = Memo1->font();
    f.setPointSize(scale_ * 6);
    Memo1->setFont(f);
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
    // Qt counts in per cent of the font's normal spacing, which is 1.2 in
    // line-height terms.
    f.setLineHeight((on ? kLineSpacingOn : kLineSpacingOff) / kLineSpacingOff * 100.0,
                    QTextBlockFormat::ProportionalHeight);
    MergeIntoAllParagraphs(Memo1, f);
    Memo1->setTextCursor(QTextCursor(Memo1->document()));
}

double TForm1::LineSpacing() const {
    const QTextBlockFormat f = Memo1->document()->firstBlock().blockFormat();
    if (f.lineHeightType() != QTextBlockFormat::ProportionalHeight) return kLineSpacingOff;
    return f.lineHeight() * kLineSpacingOff / 100.0;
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
    const std::optional<QString> chosen = platform_.runFileDialog(this, htmlSaveDialog);
    if (!chosen || chosen->isEmpty()) return;
    const std::string page = Utf8(*chosen);
    htmlSaveDialog.fileName = *chosen;
    htmlSaveDialog.initialDir = QString::fromStdString(DirectoryPart(page));
    if (!prgNameLbl->text().isEmpty() && IsSameFile(page, Utf8(prgNameLbl->text()))) {
        // The dialog can name the program itself: a page written there would destroy it.
        ShowMsg(QStringLiteral("%1 is the program itself; choose another file name.").arg(*chosen), true);
        return;
    }

    const Options o = CurrentOptions();
    const PageLines lines = BuildHTMLPage(listing_, Utf8(programName_), o, numberWidth_, scale_);
    Status done = WritePageFile(page, lines);
    if (done && o.copyWoff) done = CopyFontFile(DirectoryPart(page), assets::WebFont());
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
}

bool TForm1::SaveIni() {
    if (!settingsReadable_ || settingsPath_.isEmpty()) return false;
    bool same = QFileInfo(settingsPath_).isFile() && asRead_.sourceDir == prgOpenDialog.initialDir &&
                asRead_.targetDir == htmlSaveDialog.initialDir;
    for (std::size_t i = 0; same && i < kOptionKeys.size(); ++i)
        same = (this->*kOptionKeys[i].box)->isChecked() == asRead_.flags[i];
    if (same) return true;

    // Read afresh so that keys written by others since start-up survive.
    IniFile ini;
    if (!ini.Load(settingsPath_)) return false;
    ini.SetValue(kSection, QStringLiteral("SourceDir"), prgOpenDialog.initialDir);
    ini.SetValue(kSection, QStringLiteral("TargetDir"), htmlSaveDialog.initialDir);
    for (const OptionKey& k : kOptionKeys)
        ini.SetValue(kSection, QString::fromLatin1(k.key),
                     (this->*k.box)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.Save(settingsPath_);
}

}  // namespace listavo::app
