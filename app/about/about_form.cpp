/*
 * Builds the whole credits dialog in the constructor: rows of caption, name and link in a
 * two-column grid, then a Close button, then a fixed size taken from the finished layout. A click
 * on a link label reaches one of two handlers, which turn the address into a URL and pass it to
 * the callback given at construction. With an empty callback the links do nothing.
 */
#include "about/about_form.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "about/link_label.h"
#include "main/preview_font.h"
#include "main/qt_text.h"
#include "product.h"

namespace listavo::app {
namespace {

// Changes a copy of the label's font and sets it back; returning the label lets the calls nest.
QLabel* Bold(QLabel* label) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Plain format stops QLabel from detecting markup by itself, so a text with tags in it would show
// them literally.
QLabel* Plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TAboutForm::TAboutForm(std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent), openUrl_(std::move(openUrl)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About ") + Str(product::kTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    TitleLbl = Plain(Str(product::kTitle), this);
    QFont titleFont = PreviewFont();
    // Set in pixels, so the title does not grow with the font DPI as a point size would.
    titleFont.setPixelSize(16);
    TitleLbl->setFont(titleFont);

    Label5 = Bold(Plain(Str(product::kDownloadSiteName), this));
    DownloadLinkLbl = new LinkLabel(Str(product::kDownloadUrl), this);
    // The author's name is HTML text, shared with the page's footer.
    Label2 = Bold(new QLabel(Str(product::kAuthorName), this));
    Label2->setTextFormat(Qt::RichText);
    MailLinkLbl = new LinkLabel(Str(product::kAuthorMail), this);
    FontNameLbl = Bold(Plain(Str(product::kFontName), this));
    FontLinkLbl = new LinkLabel(Str(product::kFontUrl), this);
    Label1 = Bold(Plain(QStringLiteral("Drawn by %1 itself\nin its own PETSCII font").arg(Str(product::kName)), this));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(2);
    grid->addWidget(TitleLbl, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 12);
    int row = 2;
    // An entry spans three grid rows: caption and name, the link below the name, and a gap of 8
    // pixels. The four entries start at rows 2, 5, 8 and 11 and leave row at 14; one without a
    // link leaves its middle row empty.
    auto addEntry = [&](const QString& caption, QLabel* name, QLabel* link) {
        grid->addWidget(Plain(caption, this), row, 0, Qt::AlignTop);
        grid->addWidget(name, row, 1);
        if (link) grid->addWidget(link, row + 1, 1, Qt::AlignLeft);
        grid->setRowMinimumHeight(row + 2, 8);
        row += 3;
    };
    addEntry(QStringLiteral("Download from:"), Label5, DownloadLinkLbl);
    addEntry(QStringLiteral("Written by:"), Label2, MailLinkLbl);
    addEntry(QStringLiteral("C64 font used:"), FontNameLbl, FontLinkLbl);
    addEntry(QStringLiteral("Title logo:"), Label1, nullptr);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    // Keyboard users close the window without hunting for the title bar.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("AboutButtons"));
    grid->addWidget(buttons, row + 1, 0, 1, 2);
    // Close has the reject role, so the box emits rejected for it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The signal carries no argument, so the lambda names the label whose text is opened.
    connect(DownloadLinkLbl, &LinkLabel::clicked, this, [this] { LinkLblClick(DownloadLinkLbl); });
    connect(FontLinkLbl, &LinkLabel::clicked, this, [this] { LinkLblClick(FontLinkLbl); });
    connect(MailLinkLbl, &LinkLabel::clicked, this, [this] { MailLinkLblClick(); });

    // Never smaller than designed; larger only where the platform's fonts need it.
    const QSize design(411, 249);
    // Width and height are compared separately: a hint of 430 x 240 gives 430 x 249. The hint
    // counts only what the grid already holds, so this comes last.
    setFixedSize(design.expandedTo(grid->sizeHint()));
}

// A build without addresses leaves the link labels empty, and they open nothing.
void TAboutForm::LinkLblClick(const LinkLabel* link) {
    if (openUrl_ && !link->text().isEmpty()) openUrl_(QUrl(link->text()));
}

void TAboutForm::MailLinkLblClick() {
    // Tests the bare address, because the URL with its prefix is never empty.
    if (openUrl_ && !product::kAuthorMail.empty()) openUrl_(QUrl(QStringLiteral("mailto:") + Str(product::kAuthorMail)));
}

}  // namespace listavo::app
