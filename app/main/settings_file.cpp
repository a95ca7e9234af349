#include "main/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "image/paths.h"

namespace listavo::app {
namespace {

bool IsComment(const QString& trimmed) {
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

bool IsSectionHeader(const QString& trimmed) {
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

}  // namespace

bool IniFile::Load(const QString& path) {
    lines_.clear();
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    SetText(QString::fromUtf8(bytes));
    return true;
}

void IniFile::SetText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = t.split(u'\n');
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

QString IniFile::Text() const {
    QString out;
    for (const QString& line : lines_) out += line + u'\n';
    return out;
}

IniFile::Range IniFile::FindSection(const QString& section) const {
    Range r;
    for (int i = 0; i < lines_.size(); ++i) {
        const QString t = lines_[i].trimmed();
        if (!IsSectionHeader(t)) continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0) {
            r.header = i;
            r.begin = i + 1;
        }
    }
    if (r.header >= 0) r.end = int(lines_.size());
    return r;
}

int IniFile::FindKey(const Range& r, const QString& key) const {
    for (int i = r.begin; i >= 0 && i < r.end; ++i) {
        const QString t = lines_[i].trimmed();
        if (t.isEmpty() || IsComment(t)) continue;
        const qsizetype eq = t.indexOf(u'=');
        if (eq < 0) continue;
        if (t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::Value(const QString& section, const QString& key, const QString& defaultValue) const {
    const int i = FindKey(FindSection(section), key);
    if (i < 0) return defaultValue;
    const QString& line = lines_[i];
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    // A line break (legal in a folder name) would end the value and let the
    // rest of it pose as keys or sections on the next start: store nothing then.
    const bool oneLine = !value.contains(u'\n') && !value.contains(u'\r');
    const QString entry = key + u'=' + (oneLine ? value : QString());
    Range r = FindSection(section);
    if (r.header < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
        lines_.append(u'[' + section + u']');
        lines_.append(entry);
        return;
    }
    if (const int i = FindKey(r, key); i >= 0) {
        lines_[i] = entry;
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = r.end;
    while (at > r.begin && lines_[at - 1].trimmed().isEmpty()) --at;
    lines_.insert(at, entry);
}

void IniFile::RemoveValue(const QString& section, const QString& key) {
    for (int i; (i = FindKey(FindSection(section), key)) >= 0;) lines_.removeAt(i);
}

bool IniFile::Save(const QString& path) const {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile file(path);
    // A writable file in a folder that is not: write it in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = Text().toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString SettingsFilePath(const QString& executablePath, const QString& userConfigDir) {
    const QString beside = QString::fromStdString(ReplaceExtension(executablePath.toStdString(), ".ini"));
    const QFileInfo besideInfo(beside);
    const QFileInfo dirInfo(besideInfo.absolutePath());
    // A bin folder is shared by every program of an installation (/usr/bin, a
    // package's tree, ~/.local/bin): one program's settings never belong there,
    // even where it is writable, as /usr/bin is for root.
    if (besideInfo.absoluteDir().dirName() == QLatin1String("bin")) {
        return QDir(userConfigDir).filePath(besideInfo.fileName());
    }
    if (besideInfo.exists()) return beside;
    // Permission bits do not tell everywhere (not on Windows' NTFS, for one):
    // only creating a file proves that the folder takes one.
    if (dirInfo.isDir()) {
        QTemporaryFile probe(QDir(dirInfo.absoluteFilePath()).filePath(QStringLiteral("listavo-XXXXXX.probe")));
        if (probe.open()) return beside;
    }
    return QDir(userConfigDir).filePath(besideInfo.fileName());
}

}  // namespace listavo::app
