/*
 * Shows the directory of a disk or tape image as a list and lets the user pick one program from
 * it. The constructor turns each directory line into a list row and uses the verdicts to decide
 * which rows can be chosen. Double click, Enter and the Open button all go through Activated to
 * Choose, which records the entry and accepts the dialog. Rows and entries are numbered
 * differently, so each entry row carries its entry index as item data.
 */
#include "media/image_picker.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "charmap/petscii.h"
#include "main/preview_font.h"
#include "main/qt_text.h"
#include "media/directory_lines.h"

namespace listavo::app {

namespace {

constexpr int kEntryRole = Qt::UserRole;
constexpr int kMachineRole = Qt::UserRole + 1;

// The machine's short name in our font's upper-case characters.
QString MachineTag(Machine m) {
    std::string label(Info(m).label);
    // An extension or other BASIC version by its key: "C64+SIMONS", "VIC-20+SUPEREXP".
    if (IsVariant(Info(m))) label += "+" + std::string(Info(m).key);
    QString out;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (const char c : label)
        out += QChar(char16_t(PETSCIItoCodePoint(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(c))), false)));
    return out;
}

QString LineText(const DirectoryLine& l) { return Str(DirectoryLineText(l)); }

}  // namespace

// `verdicts` runs parallel to the directory's entries: line.entry is the index into it.
ImagePicker::ImagePicker(const Media& media, const Directory& directory, const std::vector<EntryVerdict>& verdicts,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ImagePicker"));
    setWindowTitle(Str(media.name));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("imageDirList"));
    QFont font = PreviewFont();
    font.setPixelSize(16);
    list_->setFont(font);
    list_->setUniformItemSizes(true);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    for (const DirectoryLine& line : DirectoryLines(directory)) {
        auto* item = new QListWidgetItem(LineText(line), list_);
        // Header and footer read like the rest but cannot be chosen.
        item->setFlags(Qt::ItemIsEnabled);
        // Lines with no entry or no verdict keep the flags set above: readable, but not
        // selectable.
        if (line.entry < 0 || std::size_t(line.entry) >= verdicts.size()) continue;
        const EntryVerdict& verdict = verdicts[static_cast<std::size_t>(line.entry)];
        item->setData(kEntryRole, line.entry);
        if (verdict.openable) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // After the directory line, in the machine's own letters, as it would list it.
            item->setText(item->text() + QStringLiteral("  ") + MachineTag(verdict.machine));
            item->setToolTip(Str(MachineTitle(verdict.machine)));
            item->setData(kMachineRole, int(verdict.machine));
            // Filled in the order of the lines, so the front is the first program listed.
            choosable_.push_back(line.entry);
        } else {
            item->setFlags(Qt::NoItemFlags);  // greyed
            item->setToolTip(Str(verdict.reason));
        }
    }
    const QFontMetrics metrics(font);
    // Room for 43 characters and 40 pixels more.
    list_->setMinimumWidth(metrics.horizontalAdvance(QString(28 + 2 + 13, QLatin1Char('M'))) + 40);
    // One row more than the list has, but at most 20: 5 lines give a height of 6 rows, 30 lines
    // give 20 and the list scrolls.
    list_->setMinimumHeight(metrics.height() * std::min(list_->count() + 1, 20));

    // Preselects the first program that can be opened, so that Open works without a click in the
    // list.
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->flags() & Qt::ItemIsSelectable) {
            list_->setCurrentRow(row);
            break;
        }
    }
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    open->setEnabled(!choosable_.empty());
    connect(list_, &QListWidget::itemActivated, this, &ImagePicker::Activated);
    // Does not accept the dialog directly: with no valid row current, the button does nothing and
    // the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (QListWidgetItem* item = list_->currentItem()) Activated(item);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ImagePicker::Activated(QListWidgetItem* item) {
    // Activation can also come from a header or footer line, which is enabled but must not be
    // chosen.
    if (!item || !(item->flags() & Qt::ItemIsSelectable)) return;
    Choose(item->data(kEntryRole).toInt());
}

void ImagePicker::Choose(int index) {
    // An index that is not choosable is ignored, so an accepted choice is one of choosable_.
    if (std::find(choosable_.begin(), choosable_.end(), index) == choosable_.end()) return;
    // Set before accept(), so the choice is in place when the dialog reports that it has finished.
    chosen_ = index;
    accept();
}

}  // namespace listavo::app
