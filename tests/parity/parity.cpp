/*
 * Turns the scenario table into runnable cases and works out, through the library itself, what
 * each case should give. Scenarios parses the table and throws on a malformed row, so a typing
 * error cannot quietly drop a case. WriteFiles has to run before Expect, which reads a scenario's
 * files from the same directory. FinalOptions folds the scenario's steps into the one set of
 * options Expect uses for both loading and output.
 */
#include "parity.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "convert/load.h"
#include "embedded_assets.h"
#include "image/paths.h"
#include "media/entry_names.h"
#include "media/media_image.h"
#include "scenario_table.h"

namespace parity {

using namespace listavo;

namespace {

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Empty pieces in the middle are kept, but getline yields none after a final separator: "a|b|"
// gives two. A table row that ends in a bare | therefore falls short of five cells and is refused.
std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string part; std::getline(in, part, by);) out.push_back(part);
    return out;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Returns a reference into kOptionTable, not a copy, because the scenario steps keep its address.
const OptionRow& RowNamed(const std::string& script) {
    for (const OptionRow& row : kOptionTable)
        if (row.script == script) return row;
    throw std::runtime_error("scenario table: no option named " + script);
}

std::string Tokenized(const std::string& text, Machine m) {
    TextChoice choice;
    choice.machine = m;
    const TokenizedText t = Tokenize(text, choice);
    if (!t.status) throw std::runtime_error("parity fixture: " + t.status.message().text);
    // Built from iterators because tokenized programs contain zero bytes.
    return std::string(t.bytes.begin(), t.bytes.end());
}

// The files, by name: small, but each shows one way the faces once differed.
std::vector<std::pair<std::string, std::string>> Files() {
    const std::string jumps = Tokenized(
        "10 print \"{clr}{rvon}hello{rvof} {red}world\":goto 30\n"
        "20 gosub 99:rem line 99 is missing\n"
        "30 if a=1 then 20:else print \"{down}abcdefghijklmnopqrstuvwxyz 0123456789 abcdefghijklmnopqrstuvwxyz\"\n"
        "40 color 1,2,3:graphic 1:do:loop until a>0\n",
        Machine::Plus4);
    std::string big;
    for (int line = 1; big.size() < 36000; ++line)
        big += std::to_string(line) + " rem " + std::string(70, 'x') + "\n";
    // A P00-family header of 26 bytes: the signature and a zero, the name padded with zeros to 16
    // bytes, and two more zeros. The zeros are added separately since a literal would be cut at
    // the first one. The program follows directly.
    std::string p01 = std::string("C64File") + '\0' + "C64 PROGRAM" + std::string(5, '\0') + '\0' + '\0';
    p01 += Tokenized("10 print \"{wht}c64\":poke 53280,0:goto 10\n", Machine::C64);
    // bank.txt stays plain text with CR LF line ends, and logo.png has just a PNG signature before
    // its filler, so text input and a file that is no program are covered too.
    return {
        {"jumps.prg", jumps},
        {"bank.txt", "10 bank 15:graphic 1\r\n20 print \"{lgrn}hi\":collision 1,30\r\n30 return\r\n"},
        {"c64.p01", p01},
        {"big.prg", Tokenized(big, Machine::Plus4)},
        {"logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(120, '\x01')},
    };
}

}  // namespace

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> out;
    for (const std::string& raw : Split(std::string(kScenarioTable), '\n')) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> cells = Split(line, '|');
        if (cells.size() != 5) throw std::runtime_error("scenario table: five cells wanted in: " + line);
        Scenario s;
        s.name = Trim(cells[0]);
        s.files = Words(cells[1]);
        s.machine = Trim(cells[2]);
        if (!MachineForKey(s.machine)) throw std::runtime_error("scenario table: no machine " + s.machine);
        for (const std::string& w : Words(cells[3])) {
            // A step is a sign and an option name, so two characters are the least it can have.
            if (w.size() < 2 || (w[0] != '+' && w[0] != '-')) throw std::runtime_error("scenario table: step " + w);
            s.steps.push_back({&RowNamed(w.substr(1)), w[0] == '+'});
        }
        const OutputRow* row = FindOutput(Trim(cells[4]));
        if (!row) throw std::runtime_error("scenario table: no output " + Trim(cells[4]));
        s.output = row->kind;
        out.push_back(std::move(s));
    }
    return out;
}

void WriteFiles(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    // Binary mode keeps CR LF and zero bytes as they are on every platform. The temporary stream
    // closes at the end of the statement, so the file is complete before the next begins.
    for (const auto& [name, bytes] : Files()) std::ofstream(dir / name, std::ios::binary) << bytes;
}

Options FinalOptions(const Scenario& s) {
    Options o;
    // Dereferenced without a test because Scenarios has already refused unknown machine keys; a
    // Scenario built by hand must keep to that.
    o.machine = *MachineForKey(s.machine);
    // Steps apply in order, so if an option is switched on and later off, it ends up off.
    for (const Step& step : s.steps) o.*step.option->member = step.on;
    return o;
}

// Codes and messages get one entry per file, in the scenario's order, whether it loads or not. The
// output comes from the last file that loaded.
Result Expect(const Scenario& s, const std::filesystem::path& dir, bool forClipboard) {
    const Options options = FinalOptions(s);
    Result r;
    LoadedProgram shown;
    for (const std::string& file : s.files) {
        // As every face does: an image's one program (a P00-family file has
        // one) by its entry's name, else the file as a program or a text.
        const std::string path = Utf8FromPath(dir / file);
        const MediaFile media = ReadMediaFile(path);
        if (!media.status) {
            r.codes.push_back(media.status.code());
            r.messages.push_back(media.status.message().text);
            // An unreadable file is noted and skipped, leaving an earlier loaded program as the
            // one shown.
            continue;
        }
        std::string shownAs = FileNameWithoutExtension(file);
        LoadedProgram p;
        if (media.media) {
            const Directory directory = ReadDirectory(*media.media);
            p = Load(ProgramSource::Entry(*media.media, directory.entries.at(0)), options);
            shownAs = EntryDisplayName(directory.entries.at(0).name);
        } else {
            p = LoadFile(path, options);
        }
        r.codes.push_back(p.status.code());
        r.messages.push_back(p.status.message().text);
        if (p.Loaded()) {
            // Moved only after the status has been copied out above. A later file that fails does
            // not reach this point.
            shown = std::move(p);
            r.shownName = shownAs;
            r.shownFromImage = media.media.has_value();
        }
    }
    // With nothing loaded, the name and output stay empty and only the codes and messages count.
    if (!shown.Loaded()) return r;
    const OutputRequest request{shown,        r.shownName, options, {}, 0, forClipboard, assets::WebFont(),
                                assets::GlyphBitmaps(), nullptr};
    r.output = MakeOutput(s.output, request).bytes;
    return r;
}

std::string CodesText(const std::vector<Code>& codes) {
    std::string out;
    // The separator goes before each name but the first, so an empty list gives an empty text.
    for (const Code c : codes) out += (out.empty() ? "" : ", ") + std::string(CodeName(c));
    return out;
}

}  // namespace parity
