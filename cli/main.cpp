// listavo-cli: converts Commodore BASIC programs to HTML pages without a window.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "convert/load.h"
#include "convert/outputs.h"
#include "charmap/petscii.h"
#include "embedded_assets.h"
#include "files/safe_write.h"
#include "files/temporaries.h"
#include "image/paths.h"
#include "image/program_image.h"
#include "machine/machine.h"
#include "options.h"
#include "text/text_writer.h"
#include "picture/picture.h"
#include <memory>
#include "picture/zlib_deflate.h"
#include "page/page_file.h"
#include "product.h"
#include "process_io.h"
#include "text_commands.h"
#include "publish_image.h"
#include "media/media_image.h"
#include "output.h"
#include "written_files.h"

namespace fs = std::filesystem;
using namespace listavo;

namespace {

// The numbers rise with severity, since main folds the result of an image into the run's status
// with std::max: a 1 from an earlier file stays 1 after a later 0.
constexpr int kExitOk = 0, kExitRefused = 1, kExitUsage = 2;

// What Parse gathers from the command line. The fields ending in Given record that an option was
// typed, because the value alone cannot tell a default from the same value typed by the user, and
// Parse refuses some combinations only for options that were typed.
struct CliArgs {
    Options options;
    // Unset without -o: main then writes beside each program, or to standard output for the kinds
    // that are printed. The value "-" means standard output.
    std::optional<std::string> output;
    // What is written; the page unless a flag of kOutputTable chose another.
    OutputKind kind = OutputKind::Page;
    // Lets the same kind be asked for twice, while two different kinds, or a kind together with
    // --tokenize, are a usage error.
    bool kindGiven = false;
    std::optional<int> scale;  // of pictures; the page's scale unless given
    bool directoryOnly = false;
    std::vector<std::string> select;  // wildcard patterns for the entries of images
    std::vector<std::string> files;
    bool tokenize = false;
    TokenizeOptions tokenizeOptions;  // as the flags give them
    TextChoice textChoice;            // what the conversion layer tokenizes for
    bool loadAddressGiven = false;
    bool coloursGiven = false;
    bool strictGiven = false;
};

// One page option of the help, its text wrapped between words: a console of
// 80 columns would otherwise break it inside a word.
void PrintOption(std::ostream& os, std::string_view name, std::string_view text) {
    // The text starts at column 30. A name that fills 30 columns or more with its two leading
    // spaces gets no padding, and its text follows after one space where the first word still
    // fits.
    constexpr std::size_t kTextColumn = 30, kWidth = 79;
    std::string line = "  " + std::string(name);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        // Skips the word and its space. For the last word "on", end is 2 and end + 1 would be 3,
        // so min keeps the count at the 2 characters left.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.size() < kTextColumn) {
            line.resize(kTextColumn, ' ');
        } else if (line.size() + 1 + word.size() > kWidth) {
            // Example: a line of 70 columns and a word of 9 would need 70 + 1 + 9 = 80, over 79,
            // so the line goes out and the word opens the next one at the text column.
            os << line << '\n';
            line.assign(kTextColumn, ' ');
        } else {
            line += ' ';
        }
        line += word;
    }
    os << line << '\n';
}

// Page options and choices are printed from the tables that Parse searches, so a new row appears
// in both. The options in the long string are handled by branches of Parse and have to be kept in
// step with them by hand.
void PrintUsage(std::ostream& os) {
    // A default-constructed Options supplies the defaults shown below, so the help follows the
    // values set there.
    const Options d;
    os << "Usage: listavo-cli [options] FILE.prg...\n"
          "       listavo-cli --tokenize [-o PATH] [--load-address ADDR] FILE.txt...\n"
          "       listavo-cli [options] IMAGE   (.d64 .d71 .d81 .t64 .p00)\n"
          "Converts tokenized Commodore BASIC programs into HTML pages.\n"
          "Each page is written beside its program as NAME.html unless -o says otherwise.\n\n"
          "Options:\n"
          "  -o, --output PATH   write to PATH: a file for one program, a directory for\n"
          "                      several or when PATH ends in '/' (made if need be);\n"
          "                      '-' writes to standard output\n"
          "      --unicode       --listing writes graphics as standard Unicode characters\n"
          "                      (the same as --standard-characters)\n"
          "      --scale N       pixels a picture's pixel is wide and high, 1 to 8\n"
          "                      (default: 2, or 1 with --no-double-size)\n"
          "      --tokenize      read FILEs as plain-text listings and write NAME.prg\n"
          "                      beside each (or to -o; '-o -' writes to standard output)\n"
          "      --load-address ADDR  where --tokenize puts the program: 4097, $1001 or\n"
          "                      0x1001 (default $1001)\n"
          "      --c64-colours   --tokenize reads {lgrn} and {lblu} as C64 listings do\n"
          "                      (the default for the C64, C128, VIC-20 and PET)\n"
          "      --strict        --tokenize refuses line numbers above 63999 and repeated\n"
          "                      ones, which it otherwise warns about\n"
          "      --upper-case, --lower-case  --tokenize reads the text as typed in\n"
          "                      capitals, or in the lower-case form (default: capitals\n"
          "                      when every letter outside strings is one)\n"
          "      --machine MACHINE  list or tokenize as MACHINE's BASIC: auto (default: by\n"
          "                      the load address and tokens), plus4, c64, simons, c128,\n"
          "                      vic20, pet, cbm2, c65, mega65\n"
          "      --dialect NAME  list or tokenize as the BASIC version petcat calls NAME\n"
          "                      (2, 3, 40, 70, 71, superexp, f, speech, ...; see\n"
          "                      --dialect list), on its machine; or a MACHINE\n"
          "      --select PATTERN  only an image's entries whose names match: * matches\n"
          "                      the rest of a name, ? one character (repeatable)\n"
          "      --dir           print an image's directory and convert nothing\n"
          "  -h, --help          show this help\n"
          "      --version       show the version\n"
          "      --              end of options: every later argument is a file\n";
    os << "\nWhat is written, one of (default: the page):\n";
    for (const OutputRow& row : kOutputTable) PrintOption(os, "--" + std::string(row.flag), row.help);
    os << "\nPage options, on with --NAME and off with --no-NAME:\n";
    for (const OptionRow& f : kOptionTable) {
        // A row without a flag cannot be set from the command line, and Parse passes over it too.
        if (f.flag.empty()) continue;
        const bool on = d.*f.member;
        PrintOption(os, "--[no-]" + std::string(f.flag), std::string(f.help) + (on ? " (default: on)" : " (default: off)"));
    }
    for (const ChoiceRow& c : kChoiceTable) {
        PrintOption(os, "--" + std::string(c.flag) + " KIND",
                    std::string(c.help) + " (default: " + std::string(InfoOf(d.*c.member).key) + ")");
    }
    os << "\n";
    os << "An image is published as a folder (-o, or beside it named after it) with one\n"
          "page per BASIC program and index.html showing its directory; entries that are\n"
          "not BASIC programs are skipped with a note and are no fault.\n\n"
          "Exit status: 0 when every program was converted, 1 when any was refused or\n"
          "could not be written, 2 for a usage error.\n";
}

// The choice row whose flag `a` is, alone or with "=VALUE".
const ChoiceRow* ChoiceRowForFlag(std::string_view a) {
    for (const ChoiceRow& c : kChoiceTable) {
        const std::string flag = "--" + std::string(c.flag);
        // What follows the flag has to be nothing or '=', so a longer option that merely begins
        // the same way is no match: for a flag abc, --abc and --abc=1 match and --abcd does not.
        if (a == flag || (a.starts_with(flag) && a.substr(flag.size()).starts_with("="))) return &c;
    }
    return nullptr;
}

std::string ChooseOneOutput() {
    std::string flags;
    for (const OutputRow& row : kOutputTable) flags += "--" + std::string(row.flag) + ", ";
    return "choose one of " + flags + "--tokenize";
}

// Returns the status so that Parse can report and leave in one statement. PrintMessage escapes
// control characters, so callers may quote an argument as it was typed.
int UsageError(const std::string& text) {
    cli::PrintMessage("listavo-cli: " + text);
    cli::PrintMessage("Try 'listavo-cli --help'.");
    return kExitUsage;
}

// Every BASIC --dialect takes, under its machine: the names it answers to,
// then what it lists as.
std::string DialectList() {
    std::string list;
    for (const MachineInfo& m : Machines()) {
        if (m.machine == Machine::Auto) continue;
        std::string names = std::string(IsVariant(m) ? "    " : "") + std::string(m.key);
        const std::string_view version = Row(m.dialect).key;
        // A version's own name is added only if it differs from the machine's and
        // MachineForDialect leads back to this machine. A version that several machines share is
        // thus listed only where typing it would lead.
        if (version != m.key && MachineForDialect(version) == m.machine) names += ", " + std::string(version);
        // Pads to column 20 but leaves at least two spaces: 12 characters are widened to 20, 19 to
        // 21.
        names.resize(std::max<std::size_t>(names.size() + 2, 20), ' ');
        list += names + MachineTitle(m.machine) + "\n";
    }
    return list;
}

// For answers that end the run. It finishes the output itself, because an early return from Parse
// bypasses the finish step of main.
int Print(cli::StandardOutput& out, const std::string& text) {
    out.Write(text);
    return out.Finish() ? kExitOk : kExitRefused;
}

// Returns an exit status when the arguments end the run early.
std::optional<int> Parse(int argc, char** argv, CliArgs& args, cli::StandardOutput& out) {
    // Set by "--"; from then on even -h is a file name. Arguments are handled from left to right,
    // so --help answers before a mistake further along is seen, and a single-valued option such as
    // --scale given twice keeps the later value.
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
#ifdef _WIN32
        if (a == "/?") a = "--help";  // as every Windows console tool takes it
#endif
        if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
#ifdef _WIN32
            for (std::string& file : cli::ExpandWildcards(std::string(a))) args.files.push_back(std::move(file));
#else
            args.files.emplace_back(a);
#endif
            continue;
        }
        if (a == "--") {
            onlyFiles = true;
        } else if (a == "-h" || a == "--help") {
            std::ostringstream usage;
            PrintUsage(usage);
            return Print(out, usage.str());
        } else if (a == "--version") {
            return Print(out,
                         "listavo-cli (" + std::string(product::kName) + ") " + std::string(product::kVersion) + "\n");
        } else if (const OutputRow* row = a.starts_with("--") ? FindOutput(a.substr(2)) : nullptr) {
            if (args.kindGiven && args.kind != row->kind) return UsageError(ChooseOneOutput());
            args.kind = row->kind;
            args.kindGiven = true;
        } else if (a == "--scale" || a.starts_with("--scale=")) {
            if (a == "--scale" && i + 1 >= argc) return UsageError("option '--scale' needs a number");
            // Both spellings are taken: "--scale 3" uses up the next argument through ++i, and
            // "--scale=3" drops its first 8 characters. The argc test has to come first, or ++i
            // could step past the last argument.
            const std::string_view value = a == "--scale" ? std::string_view(argv[++i]) : a.substr(8);
            // Exactly one digit passes: "12" fails by its length and "0" by its range. This holds
            // for a kMaxPictureScale of up to 9; "3" becomes '3' - '0' = 3.
            if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kMaxPictureScale) {
                return UsageError("bad scale '" + std::string(value) + "'; give 1 to " +
                                  std::to_string(kMaxPictureScale));
            }
            args.scale = value[0] - '0';
        } else if (a == "--tokenize") {
            args.tokenize = true;
        } else if (a == "--strict") {
            args.tokenizeOptions.strict = true;
            args.strictGiven = true;
        } else if (a == "--upper-case") {
            args.tokenizeOptions.letters = LetterCase::Upper;
        } else if (a == "--c64-colours") {
            args.tokenizeOptions.names = TextNames::C64;
            args.coloursGiven = true;
        } else if (const std::string flag = "--" + std::string(kMachineOptionName.flag);
                   a == flag || (a.starts_with(flag) && a.substr(flag.size()).starts_with("="))) {
            if (a == flag && i + 1 >= argc) return UsageError("option '" + flag + "' needs a machine");
            const std::string_view value = a == flag ? std::string_view(argv[++i]) : a.substr(flag.size() + 1);
            const auto machine = MachineForKey(value);
            if (!machine) {
                std::string known;
                // The machines' own names; the BASIC versions go by petcat's.
                for (const MachineInfo& m : Machines()) {
                    if (m.key != Row(m.dialect).key) known += (known.empty() ? "" : ", ") + std::string(m.key);
                }
                return UsageError("unknown machine '" + std::string(value) + "'; choose one of " + known +
                                  ", or a BASIC version with --dialect");
            }
            args.options.machine = *machine;
        } else if (a == "--dialect" || a.starts_with("--dialect=")) {
            if (a == "--dialect" && i + 1 >= argc) return UsageError("option '--dialect' needs a BASIC version");
            const std::string_view value = a == "--dialect" ? std::string_view(argv[++i]) : a.substr(10);
            if (value == "list") return Print(out, DialectList());
            const auto machine = MachineForDialect(value);
            // Auto asks for detection and names no BASIC, so here it counts as unknown.
            if (!machine || *machine == Machine::Auto) {
                return UsageError("unknown BASIC version '" + std::string(value) + "'; '--dialect list' lists them");
            }
            // The same field as the machine option sets, so whichever of the two comes last
            // decides.
            args.options.machine = *machine;
        } else if (const ChoiceRow* row = ChoiceRowForFlag(a)) {
            // Hides the flag of the machine branch, whose scope reaches to the end of this else-if
            // chain.
            const std::string flag = "--" + std::string(row->flag);
            if (a == flag && i + 1 >= argc) return UsageError("option '" + flag + "' needs a value");
            const std::string_view value = a == flag ? std::string_view(argv[++i]) : a.substr(flag.size() + 1);
            // The value is looked up among the checksums whichever row matched, so a row for
            // another sort of choice would need a lookup of its own.
            const auto chosen = ChecksumForKey(value);
            if (!chosen) {
                std::string known;
                for (const ChecksumInfo& c : Checksums()) known += (known.empty() ? "" : ", ") + std::string(c.key);
                return UsageError("unknown " + std::string(row->flag) + " '" + std::string(value) + "'; choose one of " + known);
            }
            args.options.*row->member = *chosen;
        } else if (a == "--load-address" || a.starts_with("--load-address=")) {
            if (a == "--load-address" && i + 1 >= argc) return UsageError("option '--load-address' needs an address");
            const std::string_view value = a == "--load-address" ? std::string_view(argv[++i]) : a.substr(15);
            const auto address = cli::ParseLoadAddress(value);
            if (!address) return UsageError("bad load address '" + std::string(value) + "'; give 4097, $1001 or 0x1001");
            args.tokenizeOptions.loadAddress = *address;
            args.loadAddressGiven = true;
        } else if (a == "--dir") {
            args.directoryOnly = true;
        } else if (a == "--unicode") {
            // The name people look for when they want text; pages call it standard characters.
            args.options.standardCharacters = true;
        } else if (a == "--select") {
            if (i + 1 >= argc) return UsageError("option '--select' needs a pattern");
            args.select.emplace_back(argv[++i]);
        } else if (a.starts_with("--select=")) {
            args.select.emplace_back(a.substr(9));
        } else if (a == "-o" || a == "--output") {
            if (i + 1 >= argc) return UsageError("option '" + std::string(a) + "' needs a path");
            // Taken as it stands, even with a leading dash, which is how "-o -" reaches main.
            args.output = argv[++i];
        } else if (a.starts_with("--output=")) {
            args.output = std::string(a.substr(9));
        } else if (a.starts_with("--")) {
            // Page options are tried once the branches above have passed. --NAME sets the row's
            // member and --no-NAME clears it; 2 and 5 are the lengths of "--" and "--no-".
            bool known = false;
            for (const OptionRow& f : kOptionTable) {
                if (f.flag.empty()) continue;
                if (a.substr(2) == f.flag) {
                    args.options.*f.member = true;
                    known = true;
                } else if (a.starts_with("--no-") && a.substr(5) == f.flag) {
                    args.options.*f.member = false;
                    known = true;
                }
            }
            if (!known) return UsageError("unknown option '" + std::string(a) + "'");
            // For --tokenize, the form of the text: else it is guessed.
            if (a == "--lower-case") args.tokenizeOptions.letters = LetterCase::Lower;
        } else {
            return UsageError("unknown option '" + std::string(a) + "'");
        }
    }
    if (args.tokenize && args.kindGiven) return UsageError(ChooseOneOutput());
    if (args.scale && args.kind != OutputKind::Png && args.kind != OutputKind::Svg)
        return UsageError("--scale goes with --png or --svg");
    // Without --tokenize these values would have no effect, so they are refused rather than
    // silently ignored.
    if ((args.loadAddressGiven || args.coloursGiven) && !args.tokenize) {
        return UsageError("--load-address and --c64-colours go with --tokenize");
    }
    // --lower-case is not refused here, as it is a page option as well and has a use without
    // --tokenize.
    if (args.tokenizeOptions.letters == LetterCase::Upper && !args.tokenize) {
        return UsageError("--upper-case goes with --tokenize");
    }
    if (args.strictGiven && !args.tokenize) return UsageError("--strict goes with --tokenize");
    if (args.tokenize) {
        // A text has no load address of its own: the one given, else the machine's, tells the machine.
        TextChoice choice{args.options.machine, std::nullopt, std::nullopt, args.tokenizeOptions.letters};
        if (args.loadAddressGiven) choice.loadAddress = args.tokenizeOptions.loadAddress;
        if (args.coloursGiven) choice.names = args.tokenizeOptions.names;
        choice.strict = args.tokenizeOptions.strict;
        args.textChoice = choice;
    }
    if (args.files.empty()) return UsageError("no program given");
    // Catches both -o with an empty argument and "--output=", before main builds a path from it.
    if (args.output && args.output->empty()) return UsageError("empty output path");
    return std::nullopt;
}

// True for what exists but is neither a regular file nor a folder, such as /dev/null or a pipe. A
// target that does not exist yet gives false.
bool IsDevice(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(PathFromUtf8(path), ec);
#ifdef _WIN32
    if (IsWindowsDeviceName(path.substr(DirectoryPart(path).size()))) return true;
#endif
    return fs::exists(st) && !fs::is_regular_file(st) && !fs::is_directory(st);
}

// Prints the failure, the warnings and the note on the machine itself, so main only has to test
// Loaded() and set the status.
LoadedProgram Convert(const std::string& path, const Options& o) {
    LoadedProgram program = LoadFile(path, o);
    if (!program.status) cli::PrintMessage(path + ": " + program.status.message().text);
    for (const Message& note : program.notes) cli::PrintMessage(path + ": warning: " + note.text);
    if (const std::string found = MachineFoundNote(program, o.machine); !found.empty()) cli::PrintMessage(path + ": " + found);
    return program;
}

// byteCount is signed, and a negative count cast to size_t would become huge; max makes -1 into 0
// first.
std::size_t ProgramBytes(const ProgramImage& image) {
    return static_cast<std::size_t>(std::max<std::int32_t>(image.byteCount, 0));
}

// NAME.prg and NAME.txt beside a page that offers them. The program is left
// alone where the page sits beside it already.
bool WriteProgramBeside(const std::string& path, const std::string& page, const std::string& name,
                        const ProgramImage& image, const std::string& text, cli::ResultWriter& results) {
    const fs::path directory = PathFromUtf8(page).parent_path();
    const fs::path prg = directory / PathFromUtf8(name + ".prg");
    std::error_code ec;
    bool ok = true;
    // Compares the files on disk, not the spelling of the paths, so the source is also recognised
    // through a link. A NAME.prg that does not exist yet gives false and is written.
    if (!fs::equivalent(prg, PathFromUtf8(path), ec)) {
        const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data()), ProgramBytes(image));
        ok = results.ToFile(path, Utf8FromPath(prg), bytes);
    }
    // ToFile stands left of && so that the text is written even if the program was not; the result
    // is true only if both succeeded.
    return results.ToFile(path, Utf8FromPath(directory / PathFromUtf8(name + ".txt")), text) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    cli::StandardOutput out;
    // Owns the strings that argv points into from here on, so it has to outlive the parsing.
    cli::Utf8Arguments utf8(argc, argv);
    argc = utf8.argc();
    argv = utf8.argv();
    // Comes before Parse, which may already print the help.
    cli::PrepareStandardStreams();
    RemoveTemporaryOnSignals();
    CliArgs args;
    if (auto early = Parse(argc, argv, args, out)) return *early;
    cli::ResultWriter results(out, args.files);
    // The way out once there are results: a failure to finish them or to flush standard output
    // turns even a good status into 1.
    const auto finish = [&out, &results](int status) {
        if (!results.Finish()) status = kExitRefused;
        return out.Finish() ? status : kExitRefused;
    };
    if (args.kind == OutputKind::Text)
        return finish(cli::WriteProgramTexts(args.files, args.output, args.options.machine, args.options.checksum, results));
    // Texts and tokenizing work through the list of files themselves, so the loop below sees
    // neither.
    if (args.tokenize) return finish(cli::TokenizeTextFiles(args.files, args.output, args.textChoice, results));

    const bool toStdout = args.output && *args.output == "-";
    const bool several = args.files.size() > 1;
    std::error_code ec;
    // A trailing separator means a folder, as it does to a shell, even for one program.
    const bool namesFolder = args.output && !toStdout &&
                             (EndsWithSeparator(*args.output) || fs::is_directory(PathFromUtf8(*args.output), ec));
    // Two programs with "-o out" make out a folder even if it does not exist yet. One program with
    // "-o out" writes the file out, unless a folder of that name is there.
    const bool intoDirectory = args.output && !toStdout && (several || namesFolder);
    if (intoDirectory) {
        if (const std::string failed = cli::MakeOutputDirectory(*args.output); !failed.empty()) {
            cli::PrintMessage("listavo-cli: " + failed);
            return kExitRefused;
        }
    }

    // Never lowered again: a refused file is noted and the loop goes on, so one bad program does
    // not keep the others from being converted.
    int status = kExitOk;
    std::unordered_set<std::string> fontFolders;  // one look at the font per folder
    for (const std::string& path : args.files) {
        // Each file is tried as an image first. A good status without media means it is none, and
        // the file goes on as a program.
        const MediaFile media = ReadMediaFile(path);
        if (!media.status) {
            results.Refuse({}, media.status);
            status = kExitRefused;
            continue;
        }
        const OutputRow& output = OutputFor(args.kind);
        if (media.media && args.kind != OutputKind::Page && !output.printed) {
            results.Refuse(path, Status::Error("--" + std::string(output.flag) +
                                               " takes programs, not disk or tape images"));
            status = kExitRefused;
            continue;
        }
        if (media.media) {
            // After the test above, an empty kind can only mean the page.
            const cli::ImageRequest request{args.options, args.output,
                                            output.printed ? std::optional(args.kind) : std::nullopt, args.directoryOnly,
                                            args.select, several};
            status = std::max(status, cli::RunImage(path, *media.media, request, results));
            continue;
        }
        if (args.directoryOnly) {
            results.Refuse(path, Status::Error("not a disk or tape image"));
            status = kExitRefused;
            continue;
        }
        const LoadedProgram c = Convert(path, args.options);
        if (!c.Loaded()) {
            status = kExitRefused;
            continue;
        }
        const std::string programName = FileNameWithoutExtension(path);
        // The request carries only a raw pointer, so the deflater is held here until the output
        // has been written.
        std::unique_ptr<Deflater> deflater = args.kind == OutputKind::Png ? MakeZlibDeflater() : nullptr;
        // A scale of 0 means that none was given; Parse lets only 1 and up through.
        const OutputRequest request{c, programName, args.options, {}, args.scale.value_or(0), false,
                                    assets::WebFont(), assets::GlyphBitmaps(), deflater.get()};
        // A page is written as it is made, piece by piece; the other kinds are
        // made whole first, so that one that cannot be made writes nothing.
        OutputBytes whole;
        // Nothing is made yet: the writer runs when bytes is called. The lambda refers to request
        // and output, so it must be used within this pass of the loop.
        ByteSource bytes = [&](const ByteSink& put) { output.writer(request, put); };
        if (args.kind != OutputKind::Page) {
            whole = MakeOutput(args.kind, request);
            if (!whole.status) {
                results.Refuse(path, whole.status);
                status = kExitRefused;
                continue;
            }
            bytes = WholeBytes(whole.bytes);
        }
        // Printed kinds go to standard output unless -o names a path, the others only with "-o -".
        if (toStdout || (output.printed && !args.output)) {
            if (!results.ToStandardOutput(path, bytes)) status = kExitRefused;
            continue;
        }

        std::string target;
        if (intoDirectory) {
            // For games/foo.prg as a page, "-o out/" gives out/foo.html, and without -o it is
            // games/foo.html.
            target = Utf8FromPath(PathFromUtf8(*args.output) / PathFromUtf8(programName + std::string(output.extension)));
        } else if (args.output) {
            target = *args.output;
        } else {
            target = ReplaceExtension(path, std::string(output.extension));
        }
        if (!results.ToFile(path, target, bytes)) {
            status = kExitRefused;
            continue;
        }
        if (args.kind == OutputKind::Page && args.options.withProgram && !args.options.singleFile) {
            // The machine settled on for this program, not the one asked for, which may have been
            // Auto.
            const MachineInfo& info = Info(c.machine);
            const std::string programText = ProgramText(*c.image, LetterCase::Lower, info.dialect, info.names);
            if (!WriteProgramBeside(path, target, programName, *c.image, programText, results)) status = kExitRefused;
        }
        // A page sent to a device (-o NUL, -o /dev/null) has no folder to put a font in.
        if (output.needsFont && args.options.copyWoff && !args.options.singleFile && !assets::WebFont().empty() &&
            !IsDevice(target) && fontFolders.insert(DirectoryPart(target)).second) {
            // The insert comes last in the test, so a folder is recorded only when a copy is due.
            // With three pages in one folder, only the first copies the font.
            if (Status s = CopyFontFile(DirectoryPart(target), assets::WebFont()); !s) {
                results.Refuse(path, s);
                status = kExitRefused;
            }
        }
    }
    return finish(status);
}
