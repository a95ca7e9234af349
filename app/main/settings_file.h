#pragma once
// The small INI file the window keeps its options and last directories in.
// Lines we do not change (comments, other sections, other keys) survive a
// rewrite byte for byte, line ends included, so users and other tools can
// share the file whatever its encoding.

#include <QByteArray>
#include <QString>
#include <vector>

namespace listavo::app {

// A settings file larger than this is not ours: it is neither read nor replaced.
inline constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

class IniFile {
public:
    // A missing file is an empty one. False when something is there that is
    // not a regular file of at most kMaxSettingsFileSize bytes, or cannot be
    // read: the caller must then not save over it. Never blocks on a pipe.
    bool Load(const QString& path);

    // Section and key names match without regard to case, as on the platform
    // this format comes from; blanks around keys and values do not count.
    // The first of duplicate keys wins. Values are read as UTF-8.
    QString Value(const QString& section, const QString& key, const QString& defaultValue) const;
    // A key that already holds `value` keeps its line as it is.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Drops the key's line; nothing happens when there is none.
    void RemoveValue(const QString& section, const QString& key);

    // Replaces the file only once the new one is completely on the disk: a
    // failed save leaves the old file as it was. Creates the directory when
    // needed. A writable file in a folder that takes no new files is
    // rewritten in place, every write checked.
    bool Save(const QString& path) const;

    QByteArray Bytes() const;
    void SetBytes(const QByteArray& bytes);
    QString Text() const { return QString::fromUtf8(Bytes()); }
    void SetText(const QString& text) { SetBytes(text.toUtf8()); }

private:
    struct Line {
        QByteArray text;  // without its line end
        QByteArray end;   // "\n", "\r\n", or empty for a last line without one
    };
    // Index range [begin, end) of the section's body lines, or begin = -1.
    struct Range { int header = -1; int begin = -1; int end = -1; };
    Range FindSection(const QString& section) const;
    int FindKey(const Range& r, const QString& key) const;
    void Insert(int at, const QByteArray& text);

    std::vector<Line> lines_;
    QByteArray newline_ = "\n";  // the file's own line end, for lines we add
};

// Where the settings live: beside the executable, named after it with ".ini",
// when that file exists already or its directory is writable (a portable copy
// keeps its settings with it); otherwise, and always for an installed
// executable (one in a folder named bin), in the user's configuration folder.
QString SettingsFilePath(const QString& executablePath, const QString& userConfigDir);

}  // namespace listavo::app
