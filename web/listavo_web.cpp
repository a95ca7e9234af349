// The browser's way into the core: plain C functions that web/api.js wraps
// as Listavo.convert and its neighbours. Every call works on bytes held in
// memory and keeps nothing between calls: an image is handed in again for each
// entry, which costs a copy of at most a few megabytes and no state to go stale.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "convert/load.h"
#include "convert/openable.h"
#include "convert/outputs.h"
#include "charmap/petscii.h"
#include "embedded_assets.h"
#include "image/paths.h"
#include "image/program_bytes.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "archive/zip_writer.h"
#include "listing/listing_text.h"
#include "media/directory_lines.h"
#include "media/entry_names.h"
#include "media/entry_program.h"
#include "media/media_image.h"
#include "media/publish.h"
#include "machine/machine.h"
#include "listing/checksum.h"
#include "options.h"
#include "page/html_page.h"
#include "page/html_snippet.h"
#include "page/page_file.h"
#include "picture/picture.h"
#include "product.h"
#include "text/text_file.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace {

using namespace listavo;

// The options the binding has, numbered as listavo_convert's mask bits.
constexpr auto kScriptOptions = [] {
    std::array<const OptionRow*, kOptionTable.size()> out{};
    std::size_t n = 0;
    for (const OptionRow& o : kOptionTable) {
        if (!o.script.empty()) out[n++] = &o;
    }
    return std::pair{out, n};
}();
constexpr int kOptionNameCount = static_cast<int>(kScriptOptions.second);

// A conversion's texts: the message, then one per output row, at 1 + its kind.
constexpr std::size_t kTextCount = 1 + kOutputTable.size();
constexpr std::size_t TextOf(OutputKind kind) { return 1 + static_cast<std::size_t>(kind); }
// The bit of `parts` that asks for an output: 1 << its kind.
constexpr std::uint32_t PartOf(OutputKind kind) { return 1u << static_cast<unsigned>(kind); }

struct Conversion {
    bool ok = false;
    Code code = Code::None;  // why it was refused
    std::string machineShown;  // "Found: C64, BASIC 2.0 (…)"
    MessageKind kind = MessageKind::Error;
    std::string texts[kTextCount];
    int numberWidth = 0;
    std::int32_t bytesAfter = 0;       // bytes after the program's end, which its text leaves out
    Machine machine = Machine::Plus4;  // the one listed with
    std::string prg;  // a text listing's program, as tokenized for the machine
    // A PNG waits here for the browser to compress its image data.
    std::unique_ptr<CellGrid> grid;
    PictureLayout layout;
};

// The answer of the calls that are not one conversion: a message and one
// block of bytes (JSON, a .prg, an archive).
struct Reply {
    bool ok = false;
    MessageKind kind = MessageKind::Error;
    std::string message;
    std::string data;
};

// `machine` is an index of Machines(); another number leaves the default.
Options OptionsFrom(std::uint32_t given, std::uint32_t values, std::uint32_t choices) {
    Options o;
    for (int i = 0; i < kOptionNameCount; ++i) {
        if (given & (1u << i)) o.*kScriptOptions.first[static_cast<std::size_t>(i)]->member = (values >> i) & 1u;
    }
    const std::uint32_t machine = choices & 0xFFu, checksum = (choices >> 8) & 0xFFu;
    if (machine < Machines().size()) o.machine = Machines()[machine].machine;
    if (checksum < Checksums().size()) o.*kChoiceTable[0].member = Checksums()[checksum].kind;
    return o;
}

void Refuse(Conversion& c, const Status& s) {
    c.code = s.code();
    c.kind = s.message().kind;
    c.texts[0] = s.message().text;
}

// The outputs of a program that passed every check. `scale`: a picture's, 0
// for the page's.
void Finish(Conversion& c, const LoadedProgram& p, std::string_view name, const Options& o, std::uint32_t parts,
            int scale, LineWindow window = {}) {
    c.ok = true;
    c.numberWidth = p.numberWidth;
    c.machine = p.machine;
    c.machineShown = MachineShown(p, o.machine);
    const OutputRequest request{p, name, o, {}, scale, false, assets::WebFont(), assets::GlyphBitmaps(),
                                nullptr, window};
    for (const OutputRow& row : kOutputTable)
        if ((parts & PartOf(row.kind)) && row.kind != OutputKind::Png)
            c.texts[TextOf(row.kind)] = MakeOutput(row.kind, request).bytes;
    if (parts & PartOf(OutputKind::Text)) c.bytesAfter = BytesAfterProgram(*p.image);
    if (parts & PartOf(OutputKind::Png)) {
        // The browser compresses the image data with its own deflate.
        c.grid = std::make_unique<CellGrid>(LayOutCells(p.listing, o, p.numberWidth));
        c.layout = {scale >= 1 && scale <= kMaxPictureScale ? scale : o.scale(), o.lineSpacing};
        const CharacterSet set = CharacterSet::FromBytes(assets::GlyphBitmaps(), Info(p.machine).glyphs);
        c.texts[TextOf(OutputKind::Png)] = PNGImageData(*c.grid, set, c.layout);
    }
}

void Convert(Conversion& c, std::span<const std::uint8_t> file, std::string_view name, const Options& o,
             std::uint32_t parts, int scale, LineWindow window) {
    const LoadedProgram p = Load(ProgramSource::Program(file, name), o);
    if (!p.Loaded()) return Refuse(c, p.status);
    Finish(c, p, FileNameWithoutExtension(std::string(name)), o, parts, scale, window);
}

// A text listing, tokenized for the machine chosen and listed as the windows
// and the converter list it.
void ConvertText(Conversion& c, std::span<const std::uint8_t> text, std::string_view name, const Options& o,
                 std::uint32_t parts, int scale, LineWindow window) {
    const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
    const LoadedProgram p = Load(ProgramSource::Text(chars, name), o);
    if (!p.Loaded()) return Refuse(c, p.status);
    c.prg.assign(reinterpret_cast<const char*>(p.image->bytes.data()),
                 static_cast<std::size_t>(std::max<std::int32_t>(p.image->byteCount, 0)));
    Finish(c, p, FileNameWithoutExtension(std::string(name)), o, parts, scale, window);
}

// The lines a page writes out: `count` lines from `first`; a count of 0, all.
LineWindow WindowOf(std::uint32_t first, std::uint32_t count) {
    return count == 0 ? LineWindow{} : LineWindow{first, count};
}

// The image these bytes hold, or nothing for a program. Refuses an image
// larger than any real one, as the command line does.
std::optional<Media> MediaOf(std::span<const std::uint8_t> bytes, std::string_view name, Status& status) {
    const std::string fileName(name);
    if (bytes.size() > kMaxMediaFileSize) {
        if (HasImageExtension(fileName)) status = Status::Error(Code::ImageTooLarge, fileName);
        return std::nullopt;
    }
    const std::optional<MediaKind> kind = DetectMedia(bytes, fileName);
    if (!kind) return std::nullopt;
    return Media{*kind, fileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

void AppendJson(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// A name as a screen reader can say it: the characters that read as
// themselves in the machine's upper-case set, a blank for the others.
std::string SpokenName(std::string_view petsciiName) {
    std::string out;
    for (const char ch : petsciiName) {
        const auto b = static_cast<std::uint8_t>(ch);
        out += b >= 0x20 && b <= 0x5D ? ch : ' ';
    }
    return out;
}

// The directory as the window's picker shows it: every line, and for each
// entry whether it can be opened and, when not, why (without the entry's
// label, which the line shows already).
std::string DirectoryJson(const Media& media, const Directory& dir, Machine choice) {
    std::string out = "{\"name\":";
    AppendJson(out, media.name);
    out += ",\"note\":";
    AppendJson(out, dir.status ? std::string() : dir.status.message().text);
    out += ",\"lines\":[";
    const std::vector<EntryVerdict> verdicts = JudgeEntries(media, dir, choice);
    bool first = true;
    for (const DirectoryLine& line : DirectoryLines(dir)) {
        if (!first) out += ',';
        first = false;
        out += "{\"text\":";
        AppendJson(out, DirectoryLineText(line));
        out += ",\"entry\":" + std::to_string(line.entry);
        if (line.entry >= 0) {
            const DirEntry& entry = dir.entries[static_cast<std::size_t>(line.entry)];
            const EntryVerdict& verdict = verdicts[static_cast<std::size_t>(line.entry)];
            const bool ok = verdict.openable;
            out += std::string(",\"ok\":") + (ok ? "true" : "false") + ",\"reason\":";
            AppendJson(out, verdict.reason);
            out += ",\"name\":";
            AppendJson(out, EntryDisplayName(entry.name));
            out += ",\"file\":";
            AppendJson(out, PageFileBase(entry.name));
            out += ",\"spoken\":";
            AppendJson(out, SpokenName(entry.name));
            out += ",\"machine\":";
            AppendJson(out, ok ? Info(verdict.machine).key : std::string_view());
        }
        out += '}';
    }
    return out + "]}";
}

std::string Join(const std::vector<Message>& notes) {
    std::string out;
    for (const Message& m : notes) out += (out.empty() ? "" : "\n") + m.text;
    return out;
}

}  // namespace

extern "C" {

// Options start from their defaults; bit i of `given` says that option i of
// kScriptOptions is set, to bit i of `values`. `machine` is an index of
// Machines() (0: automatic). `parts`: bit k asks for the output of row k of
// the output table (listavo_output_*), a PNG as its image data to compress,
// then listavo_png_file; most callers want only the page. `scale`: a
// picture's, 0 for the page's. `lineCount` listing lines from `lineFirst` are
// all the page writes of the listing, the others empty lines; 0: all.
EMSCRIPTEN_KEEPALIVE Conversion* listavo_convert(const std::uint8_t* bytes, std::uint32_t size, const char* name,
                                                 std::uint32_t nameSize, std::uint32_t given, std::uint32_t values,
                                                 std::uint32_t machine, std::uint32_t parts, int scale,
                                                 std::uint32_t lineFirst, std::uint32_t lineCount) {
    auto c = std::make_unique<Conversion>();
    Convert(*c, {bytes, size}, {name, nameSize}, OptionsFrom(given, values, machine), parts, scale,
            WindowOf(lineFirst, lineCount));
    return c.release();
}

// The same for a text listing (UTF-8); the program it stands for is listavo_prg's.
EMSCRIPTEN_KEEPALIVE Conversion* listavo_convert_text(const std::uint8_t* text, std::uint32_t size, const char* name,
                                                      std::uint32_t nameSize, std::uint32_t given, std::uint32_t values,
                                                      std::uint32_t machine, std::uint32_t parts, int scale,
                                                      std::uint32_t lineFirst, std::uint32_t lineCount) {
    auto c = std::make_unique<Conversion>();
    if (size > kMaxTextFileSize) {
        Refuse(*c, Status::Error(std::string(name, nameSize) + " is too large to be a text listing."));
        return c.release();
    }
    ConvertText(*c, {text, size}, {name, nameSize}, OptionsFrom(given, values, machine), parts, scale,
                WindowOf(lineFirst, lineCount));
    return c.release();
}
EMSCRIPTEN_KEEPALIVE const char* listavo_prg(const Conversion* c) { return c->prg.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_prg_size(const Conversion* c) { return static_cast<std::uint32_t>(c->prg.size()); }

// The PNG file around the zlib stream of the image data listavo_convert left
// in the PNG's text; it replaces that text.
EMSCRIPTEN_KEEPALIVE void listavo_png_file(Conversion* c, const char* zlib, std::uint32_t size) {
    if (c->grid) c->texts[TextOf(OutputKind::Png)] = PNGFile(*c->grid, c->layout, {zlib, size});
}

EMSCRIPTEN_KEEPALIVE void listavo_free(Conversion* c) { std::unique_ptr<Conversion> owned(c); }
EMSCRIPTEN_KEEPALIVE int listavo_ok(const Conversion* c) { return c->ok; }
EMSCRIPTEN_KEEPALIVE int listavo_is_error(const Conversion* c) { return c->kind == MessageKind::Error; }
// The machine line for people: "Found: C64, BASIC 2.0 (pokes the VIC-II)".
EMSCRIPTEN_KEEPALIVE const char* listavo_machine_shown(const Conversion* c) { return c->machineShown.c_str(); }
// Why it was refused, as CodeName names it ("none" when it was not).
EMSCRIPTEN_KEEPALIVE const char* listavo_code(const Conversion* c) { return CodeName(c->code).data(); }
EMSCRIPTEN_KEEPALIVE int listavo_number_width(const Conversion* c) { return c->numberWidth; }
EMSCRIPTEN_KEEPALIVE std::int32_t listavo_bytes_after(const Conversion* c) { return c->bytesAfter; }
// The index in Machines() of the machine the program was listed as.
EMSCRIPTEN_KEEPALIVE int listavo_machine(const Conversion* c) {
    // Machines() lists each machine's versions after it, so a row's place is not its value.
    const auto rows = Machines();
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const MachineInfo& m) { return m.machine == c->machine; });
    return static_cast<int>(at - rows.begin());
}
// which: 0 the message, 1 + k the output of row k of the output table; not zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* listavo_text(const Conversion* c, int which) { return c->texts[which].data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_text_size(const Conversion* c, int which) {
    return static_cast<std::uint32_t>(c->texts[which].size());
}

// An image's directory as JSON (see DirectoryJson), each entry judged as
// `machine` (an index of Machines()) says. Not an image: ok false and no
// message; a refused image: ok false and the refusal.
EMSCRIPTEN_KEEPALIVE Reply* listavo_image_directory(const std::uint8_t* bytes, std::uint32_t size, const char* name,
                                                    std::uint32_t nameSize, std::uint32_t machine) {
    auto r = std::make_unique<Reply>();
    Status status = Status::Success();
    const std::optional<Media> media = MediaOf({bytes, size}, {name, nameSize}, status);
    if (!status) r->message = status.message().text;
    if (!media) return r.release();
    r->ok = true;
    r->data = DirectoryJson(*media, ReadDirectory(*media), OptionsFrom(0, 0, machine).machine);
    return r.release();
}

// Entry `entry` of the image's directory, converted as the image's site
// converts it (titled with the entry's name); parts, scale and lines as for
// listavo_convert.
EMSCRIPTEN_KEEPALIVE Conversion* listavo_image_convert(const std::uint8_t* bytes, std::uint32_t size,
                                                       const char* name, std::uint32_t nameSize, std::uint32_t entry,
                                                       std::uint32_t given, std::uint32_t values,
                                                       std::uint32_t machine, std::uint32_t parts, int scale,
                                                       std::uint32_t lineFirst, std::uint32_t lineCount) {
    auto c = std::make_unique<Conversion>();
    Status status = Status::Success();
    const std::optional<Media> media = MediaOf({bytes, size}, {name, nameSize}, status);
    if (!media) {
        Refuse(*c, status ? Status::Error("Not a disk or tape image.") : status);
        return c.release();
    }
    const Directory dir = ReadDirectory(*media);
    if (entry >= dir.entries.size()) {
        Refuse(*c, Status::Error(media->name + ": no such entry."));
        return c.release();
    }
    const Options o = OptionsFrom(given, values, machine);
    const DirEntry& e = dir.entries[entry];
    const LoadedProgram p = Load(ProgramSource::Entry(*media, e), o);
    if (!p.Loaded()) {
        Refuse(*c, p.status);
        return c.release();
    }
    Finish(*c, p, EntryDisplayName(e.name), o, parts, scale, WindowOf(lineFirst, lineCount));
    return c.release();
}

// The files the command line writes when it publishes the image into a
// folder, as one zip archive; pages dated `now` (local time), the font file
// with its own date. The notes say what was skipped or refused; ok is false
// when anything was refused, though the archive holds what could be made.
EMSCRIPTEN_KEEPALIVE Reply* listavo_image_site(const std::uint8_t* bytes, std::uint32_t size, const char* name,
                                               std::uint32_t nameSize, std::uint32_t given, std::uint32_t values,
                                               std::uint32_t machine, int year, int month, int day, int hour, int minute, int second) {
    auto r = std::make_unique<Reply>();
    Status status = Status::Success();
    const std::optional<Media> media = MediaOf({bytes, size}, {name, nameSize}, status);
    if (!media) {
        r->message = status ? "Not a disk or tape image." : status.message().text;
        return r.release();
    }
    const Options o = OptionsFrom(given, values, machine);
    const CalendarTime now{year, month, day, hour, minute, second};
    ZipWriter zip;
    Status written = Status::Success();
    const auto add = [&](std::string_view file, std::string_view data, const CalendarTime& when) {
        if (written) written = zip.Add(file, data, when);
    };
    const Site site = BuildSite(
        *media, o, {}, [&](const SitePage& page) { add(page.fileName, page.text, now); }, assets::WebFont());
    add(kIndexFileName, site.indexText, now);
    const std::span<const std::uint8_t> font = assets::WebFont();
    if (o.copyWoff && !o.singleFile && !font.empty()) {
        add(kWebFontFileName, {reinterpret_cast<const char*>(font.data()), font.size()}, kWebFontTime);
    }
    r->message = Join(site.notes);
    if (!written) {
        r->message = written.message().text;
        return r.release();
    }
    r->ok = !site.refused;
    r->kind = site.refused ? MessageKind::Error : MessageKind::Information;
    r->data = zip.Finish();
    return r.release();
}

// A plain-text listing tokenized as the command line's --tokenize does it
// for `machine` (an index of Machines(); automatic is the Plus/4, as a text
// tells no machine): its keywords, colour names and load address. The .prg
// bytes in `data`.
EMSCRIPTEN_KEEPALIVE Reply* listavo_tokenize(const char* text, std::uint32_t size, std::uint32_t machine) {
    auto r = std::make_unique<Reply>();
    if (size > kMaxTextFileSize) {
        r->message = "too large to be a text listing.";
        return r.release();
    }
    TextChoice choice;
    choice.machine = OptionsFrom(0, 0, machine).machine;
    const TokenizedText prg = Tokenize({text, size}, choice);
    if (!prg.status) {
        r->message = prg.status.message().text;
        return r.release();
    }
    r->ok = true;
    r->data.assign(prg.bytes.begin(), prg.bytes.end());
    return r.release();
}

EMSCRIPTEN_KEEPALIVE void listavo_reply_free(Reply* r) { std::unique_ptr<Reply> owned(r); }
EMSCRIPTEN_KEEPALIVE int listavo_reply_ok(const Reply* r) { return r->ok; }
EMSCRIPTEN_KEEPALIVE int listavo_reply_is_error(const Reply* r) { return r->kind == MessageKind::Error; }
// which: 0 the message (UTF-8), 1 the data; not zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* listavo_reply_bytes(const Reply* r, int which) {
    return (which == 0 ? r->message : r->data).data();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_reply_size(const Reply* r, int which) {
    return static_cast<std::uint32_t>((which == 0 ? r->message : r->data).size());
}
// Bytes of an image, and of a text listing, worth copying in.
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_image_read_limit() { return kMaxMediaFileSize + 1; }
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_text_read_limit() { return kMaxTextFileSize + 1; }

// The name patterns of every kind of file the layer opens ("*.prg",
// "*.p0?"), one a line.
EMSCRIPTEN_KEEPALIVE const char* listavo_openable_patterns() {
    static const std::string patterns = [] {
        std::string all;
        for (const OpenableKind& kind : OpenableKinds())
            for (const std::string& p : kind.patterns) all += p + "\n";
        return all;
    }();
    return patterns.c_str();
}

// Whether a file of that name is opened as a text listing.
EMSCRIPTEN_KEEPALIVE int listavo_is_text_listing(const char* name, std::uint32_t nameSize) {
    return IsTextListingPath(std::string(name, nameSize)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int listavo_option_count() { return kOptionNameCount; }
EMSCRIPTEN_KEEPALIVE const char* listavo_option_name(int i) {
    return kScriptOptions.first[static_cast<std::size_t>(i)]->script.data();
}
EMSCRIPTEN_KEEPALIVE int listavo_option_default(int i) {
    return Options{}.*kScriptOptions.first[static_cast<std::size_t>(i)]->member;
}
// The option's box as the windows show it: caption, note ("" for none; lines
// end in \n) and group (0 what the preview shows, 1 only the files written).
EMSCRIPTEN_KEEPALIVE const char* listavo_option_caption(int i) {
    return kScriptOptions.first[static_cast<std::size_t>(i)]->caption;
}
EMSCRIPTEN_KEEPALIVE const char* listavo_option_note(int i) {
    const char* note = kScriptOptions.first[static_cast<std::size_t>(i)]->note;
    return note ? note : "";
}
EMSCRIPTEN_KEEPALIVE int listavo_option_group(int i) {
    return static_cast<int>(kScriptOptions.first[static_cast<std::size_t>(i)]->group);
}
// Whether option i is about the font as a file beside the page (kFontFileOptions).
EMSCRIPTEN_KEEPALIVE int listavo_option_font_file(int i) {
    return ConcernsFontFile(kScriptOptions.first[static_cast<std::size_t>(i)]->member);
}

// The outputs, in the order of their bits in listavo_convert's `parts`: the
// flag (the conversion's field), whether it is text, the Copy command's
// caption (an ampersand before its mnemonic; "" when it is none) and what
// it copies as.
EMSCRIPTEN_KEEPALIVE int listavo_output_count() { return static_cast<int>(kOutputTable.size()); }
EMSCRIPTEN_KEEPALIVE const char* listavo_output_flag(int i) {
    return kOutputTable[static_cast<std::size_t>(i)].flag.data();
}
EMSCRIPTEN_KEEPALIVE int listavo_output_is_text(int i) { return kOutputTable[static_cast<std::size_t>(i)].text; }
EMSCRIPTEN_KEEPALIVE const char* listavo_output_copy_caption(int i) {
    return kOutputTable[static_cast<std::size_t>(i)].copyCaption.data();
}
EMSCRIPTEN_KEEPALIVE const char* listavo_output_copied_as(int i) {
    return kOutputTable[static_cast<std::size_t>(i)].copiedAs.data();
}
// The machine line, in `message`, of a program tokenized from a text and
// listed as `machine` when `choice` was chosen (both indices of Machines()).
EMSCRIPTEN_KEEPALIVE Reply* listavo_text_machine_shown(std::uint32_t machine, std::uint32_t choice) {
    auto r = std::make_unique<Reply>();
    r->ok = true;
    r->kind = MessageKind::Information;
    r->message = MachineShown(OptionsFrom(0, 0, machine).machine, OptionsFrom(0, 0, choice).machine, true, {});
    return r.release();
}

// The checksum choice (kChoiceTable's row): its name in the options object,
// and its values, numbered as the second byte of the `machine` argument
// that the conversions take (its first byte is the machine's).
EMSCRIPTEN_KEEPALIVE const char* listavo_checksum_option() { return kChoiceTable[0].script.data(); }
EMSCRIPTEN_KEEPALIVE int listavo_checksum_count() { return static_cast<int>(Checksums().size()); }
EMSCRIPTEN_KEEPALIVE const char* listavo_checksum_key(int i) { return Checksums()[static_cast<std::size_t>(i)].key.data(); }
EMSCRIPTEN_KEEPALIVE const char* listavo_checksum_title(int i) {
    return Checksums()[static_cast<std::size_t>(i)].label.data();
}
EMSCRIPTEN_KEEPALIVE const char* listavo_checksum_caption() { return kChoiceTable[0].caption; }
EMSCRIPTEN_KEEPALIVE const char* listavo_checksum_note() { return kChoiceTable[0].note ? kChoiceTable[0].note : ""; }

// The machine choice: its name in the options object, and its values.
EMSCRIPTEN_KEEPALIVE const char* listavo_machine_option() { return kMachineOptionName.script.data(); }
EMSCRIPTEN_KEEPALIVE int listavo_machine_count() { return static_cast<int>(Machines().size()); }
EMSCRIPTEN_KEEPALIVE const char* listavo_machine_key(int i) { return Machines()[static_cast<std::size_t>(i)].key.data(); }
// The key of the machine whose extension or other BASIC version row `i` is;
// its own key for a machine.
EMSCRIPTEN_KEEPALIVE const char* listavo_machine_base(int i) {
    return Info(Machines()[static_cast<std::size_t>(i)].base).key.data();
}
// For people: "Automatic", "C128, BASIC 7.0".
EMSCRIPTEN_KEEPALIVE const char* listavo_machine_title(int i) {
    static const auto titles = [] {
        std::vector<std::string> out;
        for (const MachineInfo& m : Machines())
            out.push_back(m.machine == Machine::Auto ? std::string(m.label) : MachineTitle(m.machine));
        return out;
    }();
    return titles[static_cast<std::size_t>(i)].c_str();
}

EMSCRIPTEN_KEEPALIVE const char* listavo_version() { return product::kVersion.data(); }
// Bytes worth copying in: a longer file is refused as a file of this size is.
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_read_limit() { return kMaxFileSize + 1; }

// which: 0 the web font (WOFF), 1 the built-in sample program.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* listavo_asset(int which) {
    return (which == 0 ? assets::WebFont() : assets::SampleProgram()).data();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_asset_size(int which) {
    return static_cast<std::uint32_t>((which == 0 ? assets::WebFont() : assets::SampleProgram()).size());
}

}  // extern "C"
