/*
 * Lays out a directory as the machine would list it and turns the result into UTF-8.
 * DirectoryLines() builds every line in three PETSCII parts, which DirectoryLineText() converts
 * for one line and DirectoryText() for the whole listing. Only the former honours the reversed
 * header.
 */
#include "media/directory_lines.h"

#include "charmap/petscii.h"

namespace listavo {

namespace {

constexpr std::size_t kNameWidth = 16;

std::string Padded(std::string s, std::size_t width) {
    // Longer text is kept whole, never cut.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

std::vector<DirectoryLine> DirectoryLines(const Directory& dir) {
    std::vector<DirectoryLine> lines;
    lines.reserve(dir.entries.size() + 2);
    // The padding goes inside the quotes, so the disk ID starts in the same column for names up to
    // 16 bytes. Entry -1 marks a line that stands for no file.
    DirectoryLine header{"0 ", "\"" + Padded(dir.diskName, kNameWidth) + "\"", "", true, -1};
    if (!dir.diskId.empty()) header.quoted += " " + dir.diskId;
    lines.push_back(std::move(header));
    for (std::size_t i = 0; i < dir.entries.size(); ++i) {
        const DirEntry& e = dir.entries[i];
        DirectoryLine line;
        // Block counts take four columns and a blank, so the names line up.
        line.lead = Padded(std::to_string(e.blocks), 4) + " ";
        line.quoted = "\"" + e.name + "\"";
        // A 5-byte name gets 11 blanks. The test keeps the unsigned subtraction from wrapping on a
        // name over 16 bytes.
        line.tail = std::string(e.name.size() < kNameWidth ? kNameWidth - e.name.size() : 0, ' ');
        line.tail += e.closed ? " " : "*";
        line.tail += FileTypeName(e.type);
        if (e.locked) line.tail += "<";
        line.entry = static_cast<int>(i);
        lines.push_back(std::move(line));
    }
    // Zero free blocks still get their line; only an absent count drops it.
    if (dir.blocksFree) lines.push_back({std::to_string(*dir.blocksFree) + " BLOCKS FREE.", "", "", false, -1});
    return lines;
}

std::string DirectoryLineText(const DirectoryLine& l) {
    std::string text;
    for (const char c : l.lead) AppendPETSCIIasUTF8(text, static_cast<std::uint8_t>(c), false);
    for (const char c : l.quoted) {
        // Where char is signed, bytes from $80 on would otherwise widen to negative numbers.
        const auto b = static_cast<std::uint8_t>(c);
        // The machine shows the header reversed; the font has those glyphs.
        if (l.reverse)
            AppendUTF8(text, kUpperSetBase + (PETSCIItoC64(b) | 0x80));
        else
            AppendPETSCIIasUTF8(text, b, false);
    }
    for (const char c : l.tail) AppendPETSCIIasUTF8(text, static_cast<std::uint8_t>(c), false);
    return text;
}

std::string DirectoryText(const Directory& dir, std::span<const std::string> notes) {
    std::string out;
    for (const DirectoryLine& l : DirectoryLines(dir)) {
        for (const std::string* part : {&l.lead, &l.quoted, &l.tail}) {
            for (const char c : *part) AppendPETSCIIasUTF8(out, static_cast<std::uint8_t>(c), false);
        }
        // The header's -1 turns into a huge index here, so the sign of l.entry is tested first.
        // Notes may be fewer than the entries, and are appended unconverted.
        const auto i = static_cast<std::size_t>(l.entry);
        if (l.entry >= 0 && i < notes.size() && !notes[i].empty()) out += "  " + notes[i];
        out += '\n';
    }
    return out;
}

}  // namespace listavo
