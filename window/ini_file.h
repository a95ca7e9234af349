#pragma once
// The small INI file the window keeps its options and last folders in. Lines
// we do not change (comments, other sections, other keys) survive a rewrite
// byte for byte, so users and other tools can share the file whatever its
// encoding. Either line end is read; every line is written with CR LF, as
// the format's home platform and its editors expect, whichever face wrote it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listavo::window {

// A settings file larger than this is not ours: it is neither read nor replaced.
inline constexpr std::int64_t kMaxSettingsFileSize = 1024 * 1024;

class IniFile {
public:
    // A missing file is an empty one. False when something is there that is
    // not a regular file of at most kMaxSettingsFileSize bytes, or cannot be
    // read: the caller must then not save over it. Never blocks on a pipe.
    // Paths are UTF-8.
    bool Load(const std::string& path);

    // Section and key names match without regard to ASCII letter case, as on
    // the platform this format comes from; blanks around keys and values do
    // not count. The first of duplicate keys wins. Values are UTF-8.
    std::string Value(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // A key that already holds `value` keeps its line as it is.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Drops the key's line; nothing happens when there is none.
    void RemoveValue(std::string_view section, std::string_view key);

    // Replaces the file only once the new one is completely on the disk: a
    // failed save leaves the old file as it was. Creates the folder when
    // needed. A writable file in a folder that takes no new files is
    // rewritten in place, every write checked.
    bool Save(const std::string& path) const;

    std::string Bytes() const;
    void SetBytes(std::string_view bytes);

private:
    struct Line {
        std::string text;    // without its line end
        bool ended = false;  // false only for a last line without one
    };
    // Index range [begin, end) of the section's body lines, or header = -1.
    struct Range {
        int header = -1;
        int begin = -1;
        int end = -1;
    };
    Range FindSection(std::string_view section) const;
    int FindKey(const Range& r, std::string_view key) const;
    void Insert(int at, std::string text);

    std::vector<Line> lines_;
};

// Whether a new file can be made in `dir` (UTF-8): permission bits do not
// tell everywhere (not on NTFS, for one), only creating a file proves it.
bool FolderTakesNewFiles(const std::string& dir);

}  // namespace listavo::window
