#pragma once
// The fixed texts the window shows: captions, dialog titles and messages.
// Both faces show these and no others of their own.

#include <string>
#include <string_view>
#include <vector>

#include "convert/outputs.h"
#include "machine/machine.h"
#include "status.h"
#include "product.h"

namespace listavo::window::text {

inline constexpr std::string_view kOpenProgramFirst = "Open a Commodore BASIC program!";
inline constexpr std::string_view kOpenDialogTitle = "Open a Commodore BASIC program";
inline constexpr std::string_view kSaveHtmlTitle = "Save HTML file";
inline constexpr std::string_view kSaveTextTitle = "Save listing as text";
inline constexpr std::string_view kSampleLabel = "A sample \"Hello World!\"";
inline constexpr std::string_view kSampleProgramName = "HelloWorld";

// Controls and menus. An ampersand marks the mnemonic.
inline constexpr std::string_view kBrowseNote = "Browse for a Commodore BASIC program:";
inline constexpr std::string_view kOpenButton = "Open a .prg file";
inline constexpr std::string_view kOpenButtonTip = "Open a Commodore BASIC program (Ctrl+O)";
inline constexpr std::string_view kExportButton = "Create HTML file";
inline constexpr std::string_view kExportButtonTip = "Write the listing as an HTML page (Ctrl+S)";
inline constexpr std::string_view kLogoTip = "About Listavo (F1)";
inline constexpr std::string_view kFileMenu = "&File";
inline constexpr std::string_view kOpenMenu = "&Open .prg";
inline constexpr std::string_view kRecentMenu = "Open &Recent";
inline constexpr std::string_view kExportMenu = "&Create HTML";
inline constexpr std::string_view kSaveTextMenu = "Save listing as &text\u2026";
inline constexpr std::string_view kQuitMenu = "&Quit";
inline constexpr std::string_view kEditMenu = "&Edit";
inline constexpr std::string_view kAboutMenu = "&About";
inline constexpr std::string_view kMachineLabel = "&Machine:";
inline constexpr std::string_view kSavePictureMenu = "Save as &picture\u2026";
inline constexpr std::string_view kSavePictureTitle = "Save as picture";
inline constexpr std::string_view kPictureFailed = "Couldn't compress the picture";

// A machine as the choice names it: an extension or other BASIC version
// indented under its machine, which it follows.
inline std::string MachineChoice(Machine m) {
    const MachineInfo& info = Info(m);
    if (IsVariant(info)) return "\u2003" + std::string(info.label) + " with " + std::string(Keywords(info.dialect).name);
    return std::string(info.label);
}

// A message box's title: the window's, marked for errors.
inline std::string BoxCaption(bool error) {
    return std::string(product::kTitle) + (error ? " - Error" : "");
}

inline std::string IsTheProgramItself(const std::string& path) {
    return path + " is the program itself; choose another file name.";
}

// The window's title: the program shown, then the product.
inline std::string WindowTitle(const std::string& programName) {
    return programName.empty() ? std::string(product::kTitle) : programName + " - " + std::string(product::kTitle);
}

// A file's size as the status line gives it: bytes, then whole KB, then MB.
inline std::string SizeText(unsigned long long bytes) {
    constexpr unsigned long long kKB = 1024, kMB = 1024 * 1024;
    if (bytes < kKB) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (bytes < 10 * kMB) return std::to_string((bytes + kKB / 2) / kKB) + " KB";
    return std::to_string((bytes + kMB / 2) / kMB) + " MB";
}

inline std::string Wrote(const std::string& path, unsigned long long bytes, bool withFont) {
    return "Wrote " + path + " (" + SizeText(bytes) + ")" + (withFont ? " and the font file" : "");
}


inline std::string BrowserFailed(const std::string& page, const std::string& reason) {
    return "Wrote " + page + ", but the browser did not open it: " + reason;
}

// What a load had to say besides the program, in one box: at most ten lines.
inline std::string Notes(const std::string& path, const std::vector<Message>& notes) {
    constexpr std::size_t kShown = 10;
    std::string out = path + ":";
    for (std::size_t i = 0; i < notes.size() && i < kShown; ++i) out += "\n" + notes[i].text;
    if (notes.size() > kShown) out += "\n(and " + std::to_string(notes.size() - kShown) + " more)";
    return out;
}

// The status line once an output is on the clipboard.
inline std::string Copied(const OutputRow& row) {
    return "Copied the listing to the clipboard " + std::string(row.copiedAs);
}

// A file refused: the message names it, once.
inline Message Refusal(const std::string& path, const Message& m) {
    if (path.empty() || m.text.find(path) != std::string::npos) return m;
    return {m.kind, path + ": " + m.text};
}

inline std::string CouldNotCreate(const std::string& path) { return "Couldn't create file " + path; }

inline constexpr std::string_view kDropOneFile = "Drop one file at a time.";

inline std::string CannotOpenDropped(const std::string& path) {
    return path + ": not a file " + std::string(product::kTitle) +
           " opens (a program, a disk or tape image, or a text listing).";
}

inline std::string SettingsNotSaved(const std::string& path) {
    return "Couldn't save the settings to " + path + "; the changes of this session are lost.";
}

inline std::string NoProgramOnImage(const std::string& image) { return image + ": no BASIC program on this image."; }

inline std::string NoProgramNamed(const std::string& image, const std::string& entry) {
    return image + ": no BASIC program named \"" + entry + "\" on this image.";
}

inline std::string BytesAfterProgram(long long count) {
    return "The text holds the BASIC lines only: the " + std::to_string(count) +
           " bytes after them (machine code?) are not in it.";
}

// `listavo --version` and `listavo --help`, answered before any window system is opened.
inline std::string VersionLine() {
    return "listavo (" + std::string(product::kName) + ") " + std::string(product::kVersion) + "\n";
}

inline constexpr std::string_view kUsage =
    "Usage: listavo [Qt-option...] [FILE]\n"
    "Shows a Commodore BASIC program in the PETSCII font and writes it as an HTML\n"
    "page.\n"
    "FILE is shown first: a .prg program, a disk or tape image (.d64, .d71, .d81,\n"
    ".t64), a .p00 file or a text listing (.txt, .bas).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "The options of the Qt toolkit, such as -platform NAME and -style NAME, are\n"
    "taken as well. The same conversion without a window is listavo-cli.\n";

}  // namespace listavo::window::text
