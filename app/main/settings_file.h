#pragma once
// The small INI file the window keeps its options and last directories in.
// Lines we do not own (comments, other sections, other keys) survive a rewrite
// untouched, so users and other tools can share the file.

#include <QString>
#include <QStringList>

namespace listavo::app {

class IniFile {
public:
    // A missing file is an empty one. False when a file is there but cannot be
    // read: the caller must then not save over it.
    bool Load(const QString& path);

    // Section and key names match without regard to case, as on the platform
    // this format comes from; blanks around keys and values do not count.
    // The first of duplicate keys wins.
    QString Value(const QString& section, const QString& key, const QString& defaultValue) const;
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Drops the key's line; nothing happens when there is none.
    void RemoveValue(const QString& section, const QString& key);

    // Writes atomically (a failed write leaves the old file as it was) and
    // creates the directory when needed.
    bool Save(const QString& path) const;

    QString Text() const;
    void SetText(const QString& text);

private:
    // Index range [begin, end) of the section's body lines, or begin = -1.
    struct Range { int header = -1; int begin = -1; int end = -1; };
    Range FindSection(const QString& section) const;
    int FindKey(const Range& r, const QString& key) const;

    QStringList lines_;
};

// Where the settings live: beside the executable, named after it with ".ini",
// when that file exists already or its directory is writable (a portable copy
// keeps its settings with it); otherwise, and always for an installed
// executable (one in a folder named bin), in the user's configuration folder.
QString SettingsFilePath(const QString& executablePath, const QString& userConfigDir);

}  // namespace listavo::app
