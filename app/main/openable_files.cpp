/*
 * Turns the table of openable kinds into the open dialog's filter text and into a suffix test on
 * file names; both read the table afresh on each call and keep no state.
 */
#include "main/openable_files.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace listavo::app {

QString OpenDialogFilter() {
    struct Entry {
        QString caption;
        QStringList patterns;
    };
    std::vector<Entry> entries;
    for (const OpenableKind& k : kOpenableKinds) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(k.suffix);
        const QString caption = QString::fromLatin1(k.caption);
        // A linear search keeps the entries in table order; captions must match exactly, case
        // included, to share one.
        auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.caption == caption; });
        if (same == entries.end())
            entries.push_back({caption, {pattern}});
        else
            same->patterns << pattern;
    }
    QStringList filter;
    for (const Entry& e : entries) filter << QStringLiteral("%1 (%2)").arg(e.caption, e.patterns.join(u' '));
    filter << QStringLiteral("All files (*)");
    // With the single row prg this gives ".prg files (*.prg);;All files (*)".
    return filter.join(QStringLiteral(";;"));
}

bool IsOpenableName(const QString& fileName) {
    // Drops the folders first, so that "my.prg/readme" isn't taken for a prg file.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return false;  // no suffix, or a hidden file's leading dot
    const QString suffix = name.mid(dot + 1);
    for (const OpenableKind& k : kOpenableKinds)
        if (suffix.compare(QString::fromLatin1(k.suffix), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace listavo::app
