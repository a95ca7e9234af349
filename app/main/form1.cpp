#include "main/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QImage>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

#include "about/about_form.h"
#include "main/elided_label.h"
#include "main/option_column.h"
#include "main/preview_font.h"
#include "main/qt_text.h"
#include "main/recent_menu.h"
#include "main/show_msg.h"
#include "main/text_actions.h"
#include "main/title_logo.h"
#include "media/image_picker.h"
#include "messages.h"
#include "option_table.h"
#include "page/html_page.h"
#include "preview_metrics.h"
#include "preview/memo_render.h"
#include "preview/preview_edit.h"
#include "product.h"

namespace listavo::app {
namespace {

constexpr int kBlinkMs = window::logo::kBlinkMs;
// Small enough for 1920 x 1080 at scale 2 (960 x 540 logical) with a frame.
constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 400;

// The one file a drag may bring: a local file of a kind the window opens.
std::optional<QString> DroppableFile(const QMimeData* mime) {
    const QList<QUrl> urls = mime ? mime->urls() : QList<QUrl>();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (!window::Behaviour::IsDroppable(path.toStdString())) return std::nullopt;
    return path;
}

std::vector<std::string> Utf8List(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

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

void MergeIntoAllParagraphs(QTextEdit* memo, const QTextBlockFormat& f) {
    QTextCursor c(memo->document());
    c.select(QTextCursor::Document);
    c.mergeBlockFormat(f);
}

}  // namespace

TForm1::TForm1(Platform platform, QStringList params, QString settingsPath, QWidget* parent)
    : QMainWindow(parent),
      platform_(std::move(platform)),
      logic_(*this, Utf8List(params), settingsPath.toStdString()) {
    BuildUi();
    ConnectHandlers();
    textActions = new TextActions(*this);

    setWindowTitle(Str(product::kTitle));
    logic_.LoadIni();
    RestorePlace();
    RegisterPreviewFont();
    Memo1->setFont(PreviewFont());
    logic_.ApplyFontSize();

    AboutForm = new TAboutForm(platform_.openUrl, this);
    AboutForm->hide();
}

TForm1::~TForm1() { SaveIni(); }

void TForm1::closeEvent(QCloseEvent* event) {
    RememberPlace();
    logic_.SaveIniAtExit();
    QMainWindow::closeEvent(event);
}

bool TForm1::SaveIni() {
    RememberPlace();
    return logic_.SaveIni();
}

QString TForm1::ProgramName() const { return Str(logic_.ProgramName()); }

QString TForm1::LoadedFrom() const { return Str(logic_.LoadedFrom()); }

QCheckBox* TForm1::BoxOf(bool Options::*member) const {
    for (std::size_t i = 0; i < window::kOptionTable.size(); ++i)
        if (window::kOptionTable[i].member == member) return optionBoxes_[i];
    return nullptr;
}

void TForm1::BuildUi() {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(DrawAppIcon(64)));
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    // The column: the logo and the two command buttons always in view, and
    // between and below them the options, which alone scroll on a screen too
    // low for all of them.
    auto* panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("optionPanel"));
    auto* left = new QVBoxLayout(panel);
    left->setContentsMargins(0, 16, 0, 0);
    left->setSpacing(0);
    auto* viewOptions = new QWidget(panel);
    auto* viewLayout = new QVBoxLayout(viewOptions);
    auto* exportOptions = new QWidget(panel);
    auto* exportLayout = new QVBoxLayout(exportOptions);
    for (QVBoxLayout* l : {viewLayout, exportLayout}) {
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
    }

    // The title logo: the picture with the cursor lies over the one without,
    // and the timer shows and hides it.
    auto* logo = new QWidget(panel);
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

    auto indented = [](QVBoxLayout* into, QWidget* w, int by) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(by, 0, 0, 0);
        row->addWidget(w);
        row->addStretch(1);
        into->addLayout(row);
    };
    auto button = [&](const QString& caption, const char* name, int height) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(148, height);
        b->setIconSize(QSize(24, 24));
        indented(left, b, 33);
        return b;
    };
    // Each group's boxes in the table's order, a box's note under it.
    auto boxes = [&](QVBoxLayout* into, OptionGroup group) {
        bool first = true;
        for (std::size_t i = 0; i < window::kOptionTable.size(); ++i) {
            const OptionRow& row = window::kOptionTable[i];
            if (row.group != group) continue;
            if (!first) into->addSpacing(10);
            first = false;
            optionBoxes_[i] = OptionBox(Str(row.caption), row.name, into->parentWidget());
            into->addWidget(optionBoxes_[i]);
            if (row.note) indented(into, NoteLabel(Str(row.note), into->parentWidget()), 16);
        }
    };

    left->addWidget(logo);
    left->addSpacing(16);
    Label1 = NoteLabel(Str(window::text::kBrowseNote), panel);
    indented(left, Label1, 11);
    left->addSpacing(6);
    prgOpenBtn = button(Str(window::text::kOpenButton), "prgOpenBtn", 43);
    left->addSpacing(16);

    QVBoxLayout* v = viewLayout;
    boxes(v, OptionGroup::View);
    v->addSpacing(10);
    {
        // Each line's type-in checksum, off or one of the checksummers'.
        const ChoiceRow& row = kChoiceTable[0];
        checksumBox = new QComboBox(viewOptions);
        checksumBox->setObjectName(QString::fromUtf8(row.name));
        for (const ChecksumInfo& c : Checksums()) checksumBox->addItem(Str(c.label), int(c.kind));
        auto* label = new QLabel(QString::fromUtf8(row.caption), viewOptions);
        label->setBuddy(checksumBox);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(label);
        line->addWidget(checksumBox);
        line->addStretch(1);
        v->addLayout(line);
        if (row.note) indented(v, NoteLabel(QString::fromUtf8(row.note), viewOptions), 16);
    }
    v->addSpacing(10);
    // The machine the program is listed as: found by its load address, or chosen.
    machineBox = new QComboBox(viewOptions);
    machineBox->setObjectName(QStringLiteral("machineBox"));
    for (const MachineInfo& m : Machines())
        machineBox->addItem(Str(window::text::MachineChoice(m.machine)), int(m.machine));
    auto* machineLabel = new QLabel(Str(window::text::kMachineLabel), viewOptions);
    machineLabel->setBuddy(machineBox);
    {
        QFont f = machineLabel->font();
        f.setBold(true);
        machineLabel->setFont(f);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(machineLabel);
        row->addWidget(machineBox);
        row->addStretch(1);
        v->addLayout(row);
    }
    machineFoundLbl = NoteLabel(QString(), viewOptions);
    machineFoundLbl->setObjectName(QStringLiteral("machineFoundLbl"));
    indented(v, machineFoundLbl, 16);
    v->addSpacing(24);
    v->addStretch(1);
    left->addWidget(new OptionColumn(viewOptions, 3 * optionBoxes_[0]->sizeHint().height(), panel));

    startBtn = button(Str(window::text::kExportButton), "startBtn", 45);
    left->addSpacing(3);

    QVBoxLayout* e = exportLayout;
    boxes(e, OptionGroup::Export);
    e->addStretch(1);
    left->addWidget(new OptionColumn(exportOptions, 2 * optionBoxes_[0]->sizeHint().height(), panel));
    left->addStretch(1);
    panel->setMinimumWidth(267);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QWidget* options = panel;

    ShowOptions(Options{});

    auto* right = new QVBoxLayout;
    right->setSpacing(1);
    prgNameLbl = new ElidedLabel(Str(window::text::kSampleLabel), central);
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
    // The status line below takes the room of most of the bottom margin.
    outer->setContentsMargins(29, 8, 15, 4);
    outer->setSpacing(0);
    outer->addWidget(options);
    outer->addLayout(right, 1);

    // Made now, so that the window's minimum size never changes once it shows.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    QMenu* fileMenu = menuBar()->addMenu(Str(window::text::kFileMenu));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    OpenPrg = fileMenu->addAction(ThemeIcon("document-open", QStyle::SP_DialogOpenButton, this),
                                  Str(window::text::kOpenMenu));
    OpenRecentMenu = fileMenu->addMenu(Str(window::text::kRecentMenu));
    OpenRecentMenu->setObjectName(QStringLiteral("OpenRecentMenu"));
    HTMLmenu = fileMenu->addAction(ThemeIcon("document-save-as", QStyle::SP_DialogSaveButton, this),
                                   Str(window::text::kExportMenu));
    fileMenu->addSeparator();
    QuitMenu = fileMenu->addAction(ThemeIcon("application-exit", QStyle::SP_DialogCloseButton, this),
                                   Str(window::text::kQuitMenu));
    AboutMenu = menuBar()->addAction(Str(window::text::kAboutMenu));
    OpenPrg->setShortcut(QKeySequence::Open);
    // Ctrl+S where saving is the habit, Ctrl+E for "export".
    HTMLmenu->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_E)});
    QuitMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    AboutMenu->setShortcut(QKeySequence(Qt::Key_F1));
    // A top-level menu-bar item's shortcut works only when the window holds the action.
    addAction(AboutMenu);
    prgOpenBtn->setToolTip(Str(window::text::kOpenButtonTip));
    startBtn->setToolTip(Str(window::text::kExportButtonTip));
    for (QLabel* img : {TitleImg, TitleImg2}) img->setToolTip(Str(window::text::kLogoTip));
    OpenPrg->setObjectName(QStringLiteral("OpenPrg"));
    HTMLmenu->setObjectName(QStringLiteral("HTMLmenu"));
    QuitMenu->setObjectName(QStringLiteral("QuitMenu"));
    AboutMenu->setObjectName(QStringLiteral("AboutMenu"));
    prgOpenBtn->setIcon(OpenPrg->icon());
    startBtn->setIcon(HTMLmenu->icon());

    // The boxes in the table's order within their groups, as they stand.
    std::vector<QWidget*> order{prgOpenBtn};
    auto boxesOf = [&](OptionGroup group) {
        for (std::size_t i = 0; i < window::kOptionTable.size(); ++i)
            if (window::kOptionTable[i].group == group) order.push_back(optionBoxes_[i]);
    };
    boxesOf(OptionGroup::View);
    order.push_back(checksumBox);
    order.push_back(machineBox);
    order.push_back(startBtn);
    boxesOf(OptionGroup::Export);
    order.push_back(Memo1);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kBlinkMs);
    Timer1->start();
    fillTimer_ = new QTimer(this);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, [this] { FillSlice(); });
    Memo1->beforePaint = [this] { FillInView(); };
    // A copy takes the text as the options now make it, not as it was.
    Memo1->beforeCopy = [this] { FillPreview(0, previewLines_.Count() - 1); };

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

// Before the first show the frame is not known either: the same allowance.
constexpr window::FrameMargins kUsualFrame{8, 32, 8, 8};

void TForm1::RestorePlace() {
    const std::optional<window::WindowPlace>& saved = logic_.SavedPlace();
    if (!saved) return;
    std::vector<window::ScreenRect> areas;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect r = s->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    if (const auto r = window::PlaceOnScreens(saved->rect, areas, kUsualFrame, minimumWidth(), minimumHeight()))
        setGeometry(r->x, r->y, r->width, r->height);
    if (saved->maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::RememberPlace() {
    if (!shown_) return;
    // A maximized window keeps the place it goes back to.
    const bool maximized = isMaximized();
    const QRect r = maximized || isFullScreen() ? normalGeometry() : geometry();
    if (r.isValid()) logic_.RememberPlace({{r.x(), r.y(), r.width(), r.height()}, maximized});
}

void TForm1::ConnectHandlers() {
    connect(prgOpenBtn, &QPushButton::clicked, this, [this] { OpenPrgfile(); });
    connect(OpenPrg, &QAction::triggered, this, [this] { OpenPrgfile(); });
    connect(startBtn, &QPushButton::clicked, this, [this] { CreateHTML(); });
    connect(HTMLmenu, &QAction::triggered, this, [this] { CreateHTML(); });
    connect(QuitMenu, &QAction::triggered, this, &QWidget::close);
    connect(AboutMenu, &QAction::triggered, this, [this] { ShowAbout(); });
    // Built when it opens, so no action is deleted while it is being chosen.
    connect(OpenRecentMenu, &QMenu::aboutToShow, this, [this] {
        FillRecentMenu(*OpenRecentMenu, logic_.Recent(), [this](const window::RecentItem& i) { OpenRecent(i); });
    });
    connect(Timer1, &QTimer::timeout, this, [this] { TitleImg->setHidden(!TitleImg->isHidden()); });

    for (const window::OptionRow& row : window::kOptionTable) {
        connect(BoxOf(row.member), &QCheckBox::toggled, this,
                [this, member = row.member](bool on) { logic_.SetOption(member, on); });
    }
    connect(checksumBox, &QComboBox::activated, this, [this](int index) {
        logic_.SetChoice(kChoiceTable[0].member, Checksum(checksumBox->itemData(index).toInt()));
    });
    connect(machineBox, &QComboBox::activated, this,
            [this](int index) { logic_.SetMachine(Machine(machineBox->itemData(index).toInt())); });
    // A page that carries its font needs no copy beside it.
    connect(BoxOf(&Options::singleFile), &QCheckBox::toggled, BoxOf(&Options::copyWoff), &QWidget::setDisabled);
}

// ---- Window events -------------------------------------------------------------

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    shown_ = true;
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
    if (!Busy() && DroppableFile(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppableFile(event->mimeData());
    if (Busy() || !path) return;
    event->acceptProposedAction();
    // Loaded once the drop is over: a message box must not keep the program
    // the file came from waiting for the drop to finish.
    QTimer::singleShot(0, this, [this, p = *path] { LoadDroppedFile(p); });
}

void TForm1::LoadDroppedFile(const QString& path) { logic_.LoadDroppedFile(path.toStdString()); }

// ---- Dialogs and the desktop ---------------------------------------------------------

std::optional<std::string> TForm1::RunFileDialog(window::FileDialogSpec& spec) {
    FileDialog dialog{spec.mode == window::FileDialogSpec::Mode::Open ? FileDialog::Mode::Open
                                                                            : FileDialog::Mode::Save,
                            Str(spec.title),
                            QtFilter(spec.filters),
                            Str(spec.defaultSuffix),
                            Str(spec.initialDir),
                            Str(spec.fileName),
                            spec.chosenFilter};
    if (!platform_.runFileDialog) return std::nullopt;
    const std::optional<QString> chosen = platform_.runFileDialog(this, dialog);
    spec.chosenFilter = dialog.chosenFilter;
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

void TForm1::ShowMessage(const window::MessageBoxText& message) { ShowMsg(Str(message.text), message.error); }

std::optional<int> TForm1::ChooseImageEntry(const Media& media, const Directory& directory,
                                            const std::vector<EntryVerdict>& verdicts) {
    ImagePicker picker(media, directory, verdicts, this);
    if (platform_.showModal) platform_.showModal(picker);
    return picker.ChosenEntry();
}

void TForm1::OpenInBrowser(const std::string& path) {
    if (!platform_.openPage) return;
    // The report may come after the window has gone.
    QPointer<TForm1> self(this);
    platform_.openPage(QUrl::fromLocalFile(Str(path)), [self, path](const QString& reason) {
        if (self) self->logic_.BrowserFailed(path, reason.toStdString());
    });
}

void TForm1::SetClipboardText(const std::string& text) {
    if (platform_.setClipboardText) platform_.setClipboardText(Str(text));
}

void TForm1::SetClipboardPicture(const std::string& png) {
    QImage image;
    if (platform_.setClipboardImage && image.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"))
        platform_.setClipboardImage(image);
}

void TForm1::RunLater(int ms, std::function<void()> task) { QTimer::singleShot(ms, this, std::move(task)); }

// ---- The rest of the window -----------------------------------------------------------

void TForm1::ShowProgramLabel(const std::string& text) {
    if (text.empty())
        prgNameLbl->clear();
    else
        prgNameLbl->setText(Str(text));
}

void TForm1::ShowTitle(const std::string& title) { setWindowTitle(Str(title)); }

void TForm1::ShowStatus(const std::string& text) {
    if (text.empty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(Str(text));
}

void TForm1::SetOpenEnabled(bool enabled) { prgOpenBtn->setEnabled(enabled); }

void TForm1::ShowRecent(const window::RecentFiles& recent) {
    OpenRecentMenu->menuAction()->setEnabled(!recent.Items().empty());
}

void TForm1::ShowOptions(const Options& options) {
    for (const window::OptionRow& row : window::kOptionTable) BoxOf(row.member)->setChecked(options.*row.member);
    machineBox->setCurrentIndex(machineBox->findData(int(options.machine)));
    checksumBox->setCurrentIndex(checksumBox->findData(int(options.*kChoiceTable[0].member)));
}

void TForm1::ShowMachine(const std::string& text) { machineFoundLbl->setText(Str(text)); }

// ---- Preview -----------------------------------------------------------------

void TForm1::ClearPreview() {
    fillTimer_->stop();
    // Rows from the document's text again before it empties.
    if (auto* layout = qobject_cast<ListingLayout*>(Memo1->document()->documentLayout()))
        layout->SetRowSource(nullptr, {});
    previewLines_.Clear();
    Memo1->clear();
}

void TForm1::ShowListing(const Listing& listing, const window::PreviewSettings& settings) {
    const PreviewStyle style{settings.lowerCase, settings.syntaxHighlighting, settings.links, settings.xref,
                             settings.glyphs,    settings.checksums,  settings.checksumTitle};
    QFont font = Memo1->font();
    font.setPointSize(window::MetricsOf(settings).fontPoints);
    const QTextBlockFormat paragraph = ParagraphFormat(settings.scale, settings.lineSpacing, settings.hangingIndentPoints);
    // The titles come with the lines; the formats need no cross-reference.
    renderer_.emplace(style);
    QTextDocument* shown = Memo1->document();
    auto* layout = qobject_cast<ListingLayout*>(shown->documentLayout());
    const auto wrap = [&] {
        if (settings.lineBreak) {
            Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
            Memo1->setWordWrapMode(QTextOption::WrapAnywhere);
        } else {
            Memo1->setLineWrapMode(QTextEdit::NoWrap);
        }
    };
    if (layout && !listing.empty() && previewLines_.Count() == int(listing.size()) &&
        shown->blockCount() == int(listing.size())) {
        // The same program under other options: its paragraphs stay, and are
        // brought up to date in view first (ShowPreviewAt, or the next
        // paint), the rest while idle. The rows are the new ones at once.
        const bool texts = previewLines_.Reset(listing, settings);
        const int measured = layout->Measures();
        if (paragraph != paragraph_) {
            paragraph_ = paragraph;
            formatStamp_ = std::max(formatStamp_, -1) + 1;
            formatNext_ = 0;
            // The first paragraph's format places every row.
            QTextCursor cursor(shown);
            FormatParagraph(cursor, shown->firstBlock());
        }
        Memo1->setFont(font);
        wrap();
        if (texts && layout->Measures() == measured) layout->RowsChanged();
        Memo1->setTextCursor(QTextCursor(shown));
        if (PreviewFilling()) fillTimer_->start();
        return;
    }
    fillTimer_->stop();
    WaitCursor wait;
    QCoreApplication::processEvents();
    // The rows shown stay untouched until the new document is complete: a
    // preview cleared first would stand empty and white for as long as a long
    // listing takes to fill. Filled apart and handed over whole, nothing is
    // drawn while it fills, and once shown only the paragraphs in view are shaped.
    paragraph_ = paragraph;
    formatStamp_ = -1;  // what a new paragraph's user state is
    previewLines_.Reset(listing, settings);
    formatNext_ = previewLines_.Count();
    QTextDocument* doc = Memo1->NewDocument(font);
    auto& fresh = *qobject_cast<ListingLayout*>(doc->documentLayout());
    fresh.SetRowSource(&previewLines_, [this](int paragraph) { FillPreview(paragraph, LastInView(paragraph)); });
    const int measured = fresh.Measures();
    renderer_->Render(*doc, previewLines_, paragraph_);
    if (fresh.Measures() == measured) fresh.RowsChanged();
    // The editor deletes the document it started with itself; ours are
    // children of the preview and go when they are replaced.
    const QPointer<QTextDocument> old = Memo1->document();
    Memo1->setDocument(doc);
    if (old && old->parent() == Memo1) delete old.data();
    Memo1->setFont(font);
    wrap();
    Memo1->setTextCursor(QTextCursor(doc));
}

void TForm1::FormatParagraph(QTextCursor& cursor, const QTextBlock& block) {
    if (!block.isValid() || block.userState() == formatStamp_) return;
    cursor.setPosition(block.position());
    cursor.setBlockFormat(paragraph_);
    QTextBlock(block).setUserState(formatStamp_);
}

void TForm1::WriteLine(QTextCursor& cursor, int paragraph, const window::PreviewLine& line) {
    const QTextBlock block = Memo1->document()->findBlockByNumber(paragraph);
    if (!block.isValid()) return;
    FormatParagraph(cursor, block);
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    renderer_->Write(cursor, line);
}

void TForm1::FillPreview(int first, int last) {
    if (!renderer_ || !PreviewFilling()) return;
    QTextCursor cursor(Memo1->document());
    cursor.beginEditBlock();
    previewLines_.MakeRange(first, last, [&](int i, const window::PreviewLine& line) { WriteLine(cursor, i, line); });
    if (formatNext_ < previewLines_.Count()) {
        QTextBlock block = Memo1->document()->findBlockByNumber(std::max(first, 0));
        for (int i = std::max(first, 0); i <= last && block.isValid(); ++i, block = block.next())
            FormatParagraph(cursor, block);
    }
    cursor.endEditBlock();
}

int TForm1::LastInView(int first) const {
    const auto* layout = qobject_cast<const ListingLayout*>(Memo1->document()->documentLayout());
    return layout ? layout->LastParagraphIn(first, Memo1->viewport()->height()) : first;
}

void TForm1::FillInView() {
    if (!PreviewFilling()) return;
    const auto [first, last] = Memo1->ParagraphsInView();
    FillPreview(first, last);
}

void TForm1::FillSlice() {
    // Short turns, so that a click or a scroll waits no longer than a frame.
    constexpr auto kTurn = std::chrono::milliseconds(4);
    constexpr int kLinesBetweenLooks = 16;
    if (renderer_ && PreviewFilling()) {
        const auto until = std::chrono::steady_clock::now() + kTurn;
        QTextCursor cursor(Memo1->document());
        cursor.beginEditBlock();
        while (!previewLines_.MakeSome(kLinesBetweenLooks, [&](int i, const window::PreviewLine& line) {
            WriteLine(cursor, i, line);
        }) && std::chrono::steady_clock::now() < until) {
        }
        if (previewLines_.Complete() && formatNext_ < previewLines_.Count()) {
            QTextBlock block = Memo1->document()->findBlockByNumber(formatNext_);
            for (int n = 0; block.isValid(); block = block.next(), ++formatNext_) {
                if (++n % 256 == 0 && std::chrono::steady_clock::now() >= until) break;
                FormatParagraph(cursor, block);
            }
            if (!block.isValid()) formatNext_ = previewLines_.Count();
        }
        cursor.endEditBlock();
    }
    if (!PreviewFilling()) fillTimer_->stop();
}

void TForm1::SetPreviewScale(int scale, bool lineSpacing, bool rebuildFollows) {
    // The listing that follows is drawn at the new size; the rows shown until
    // then keep theirs rather than being laid out (and painted) again first.
    if (rebuildFollows) return;
    QFont f = Memo1->font();
    f.setPointSize(window::MetricsOf(scale, lineSpacing).fontPoints);
    Memo1->setFont(f);
    SetRowSpacing(scale, lineSpacing);  // rows as tall as at this scale
}

QTextBlockFormat TForm1::ParagraphFormat(int scale, bool lineSpacing, double hangingIndentPoints) const {
    QTextBlockFormat f;
    const window::PreviewMetrics m = window::MetricsOf(scale, lineSpacing, hangingIndentPoints);
    f.setLineHeight(m.RowHeightPercent(), QTextBlockFormat::ProportionalHeight);
    const double pixels = m.hangingIndentPixels * Memo1->logicalDpiX() / 96.0;
    f.setLeftMargin(pixels);
    f.setTextIndent(-pixels);  // the first line starts at the margin, the rest under the text
    return f;
}

double TForm1::RowHeightPercent(int scale, bool lineSpacing) {
    // Rows exactly as tall as the page's, in whole pixels, so graphics of
    // stacked characters look the same in both. The font's line is one em,
    // the page's font size, so the page's ratio gives the page's rows; the
    // extra room goes below the text, where it keeps an underline off the
    // next row.
    return window::MetricsOf(scale, lineSpacing).RowHeightPercent();
}

void TForm1::SetRowSpacing(int scale, bool lineSpacing) {
    QTextBlockFormat f;
    f.setLineHeight(RowHeightPercent(scale, lineSpacing), QTextBlockFormat::ProportionalHeight);
    if (previewLines_.Count() == 0 || Memo1->document()->blockCount() != previewLines_.Count()) {
        MergeIntoAllParagraphs(Memo1, f);
    } else {
        // The first paragraph places every row at once; the others take the
        // new spacing in view first and the rest while idle.
        paragraph_.merge(f);
        formatStamp_ = std::max(formatStamp_, -1) + 1;
        formatNext_ = 0;
        QTextCursor cursor(Memo1->document());
        FormatParagraph(cursor, Memo1->document()->firstBlock());
        fillTimer_->start();
    }
    Memo1->setTextCursor(QTextCursor(Memo1->document()));
}

window::PreviewPlace TForm1::PreviewTop() const {
    const PreviewEdit::TopLine top = Memo1->LineAtTop();
    return {top.paragraph, top.column};
}

void TForm1::ShowPreviewAt(window::PreviewPlace place) {
    // The reader's lines first: the place is found in their rows.
    FillPreview(place.line, LastInView(place.line));
    Memo1->ShowAtTop({place.line, place.column});
}

double TForm1::RowPitch() const {
    const QTextBlockFormat f = Memo1->document()->firstBlock().blockFormat();
    return f.lineHeight(std::ceil(QFontMetricsF(Memo1->font()).height()), 1.0);
}

double TForm1::HangingIndentPoints() const {
    return Memo1->document()->firstBlock().blockFormat().leftMargin() * 72.0 / Memo1->logicalDpiX();
}

}  // namespace listavo::app
