#include "main/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "files/safe_write.h"
#include "image/paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace listavo::app {
namespace {

bool IsComment(const QByteArray& trimmed) { return trimmed.startsWith(';') || trimmed.startsWith('#'); }

bool IsSectionHeader(const QByteArray& trimmed) { return trimmed.startsWith('[') && trimmed.endsWith(']'); }

bool SameName(const QByteArray& bytes, const QString& name) {
    return QString::fromUtf8(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

// The whole file, or nothing when it is no regular file within the size limit.
// The type is checked before opening, and the open cannot block, so a pipe or
// device put in the file's place is never read from.
bool ReadSmallRegularFile(const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxSettingsFileSize) return false;
    QFile file;
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSettingsFileSize ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
#endif
    bytes = file.read(kMaxSettingsFileSize + 1);
    return file.error() == QFileDevice::NoError && bytes.size() <= kMaxSettingsFileSize;
}

// Overwrites a file in place: only for a writable file whose folder takes no
// new files, where nothing can be renamed over it.
bool RewriteInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) return false;
    if (!file.resize(bytes.size())) return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

bool FolderTakesNewFiles(const QString& dir) {
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("listavo-XXXXXX.probe")));
    return probe.open();
}

}  // namespace

bool IniFile::Load(const QString& path) {
    lines_.clear();
    newline_ = "\n";
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    QByteArray bytes;
    if (!ReadSmallRegularFile(path, bytes)) return false;
    SetBytes(bytes);
    return true;
}

void IniFile::SetBytes(const QByteArray& bytes) {
    lines_.clear();
    newline_ = "\n";
    bool endSeen = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            lines_.push_back({bytes.mid(start), QByteArray()});
            break;
        }
        const bool crlf = nl > start && bytes[nl - 1] == '\r';
        Line line{bytes.mid(start, nl - start - (crlf ? 1 : 0)), crlf ? QByteArray("\r\n") : QByteArray("\n")};
        if (!endSeen) {
            newline_ = line.end;
            endSeen = true;
        }
        lines_.push_back(std::move(line));
        start = nl + 1;
    }
}

QByteArray IniFile::Bytes() const {
    QByteArray out;
    for (const Line& line : lines_) out += line.text + line.end;
    return out;
}

IniFile::Range IniFile::FindSection(const QString& section) const {
    Range r;
    for (int i = 0; i < int(lines_.size()); ++i) {
        const QByteArray t = lines_[i].text.trimmed();
        if (!IsSectionHeader(t)) continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (SameName(t.mid(1, t.size() - 2).trimmed(), section)) {
            r.header = i;
            r.begin = i + 1;
        }
    }
    if (r.header >= 0) r.end = int(lines_.size());
    return r;
}

int IniFile::FindKey(const Range& r, const QString& key) const {
    for (int i = r.begin; i >= 0 && i < r.end; ++i) {
        const QByteArray t = lines_[i].text.trimmed();
        if (t.isEmpty() || IsComment(t)) continue;
        const qsizetype eq = t.indexOf('=');
        if (eq < 0) continue;
        if (SameName(t.left(eq).trimmed(), key)) return i;
    }
    return -1;
}

QString IniFile::Value(const QString& section, const QString& key, const QString& defaultValue) const {
    const int i = FindKey(FindSection(section), key);
    if (i < 0) return defaultValue;
    const QByteArray& line = lines_[i].text;
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1).trimmed());
}

void IniFile::Insert(int at, const QByteArray& text) {
    // The line before a new last line needs an end of its own.
    if (at == int(lines_.size()) && !lines_.empty() && lines_.back().end.isEmpty()) lines_.back().end = newline_;
    lines_.insert(lines_.begin() + at, Line{text, newline_});
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    // A line break (legal in a folder name) would end the value and let the
    // rest of it pose as keys or sections on the next start: store nothing then.
    const bool oneLine = !value.contains(u'\n') && !value.contains(u'\r');
    const QString stored = oneLine ? value : QString();
    const QByteArray entry = (key + u'=' + stored).toUtf8();
    Range r = FindSection(section);
    if (r.header < 0) {
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty()) Insert(int(lines_.size()), QByteArray());
        Insert(int(lines_.size()), (u'[' + section + u']').toUtf8());
        Insert(int(lines_.size()), entry);
        return;
    }
    if (const int i = FindKey(r, key); i >= 0) {
        if (Value(section, key, QString()) != stored) lines_[i].text = entry;
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = r.end;
    while (at > r.begin && lines_[at - 1].text.trimmed().isEmpty()) --at;
    Insert(at, entry);
}

void IniFile::RemoveValue(const QString& section, const QString& key) {
    for (int i; (i = FindKey(FindSection(section), key)) >= 0;) lines_.erase(lines_.begin() + i);
}

bool IniFile::Save(const QString& path) const {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    const QByteArray bytes = Bytes();
    if (info.isFile() && info.isWritable() && !FolderTakesNewFiles(info.absolutePath())) {
        return RewriteInPlace(path, bytes);
    }
    return ReplaceWholeFile(path.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size()))).ok();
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
