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

#include "chain/line_chain.h"
#include "charmap/petscii.h"
#include "embedded_assets.h"
#include "files/safe_write.h"
#include "files/temporaries.h"
#include "image/paths.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "listing/listing_text.h"
#include "machine/machine.h"
#include "options.h"
#include "page/html_page.h"
#include "page/html_snippet.h"
#include "text/text_writer.h"
#include "picture/picture.h"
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

constexpr int kExitOk = 0, kExitRefused = 1, kExitUsage = 2;

struct CliArgs {
    Options options;
    std::optional<std::string> output;
    bool listingOnly = false;
    bool snippet = false;
    bool png = false, svg = false;
    std::optional<int> scale;  // of pictures; the page's scale unless given
    bool directoryOnly = false;
    std::vector<std::string> select;  // wildcard patterns for the entries of images
    std::vector<std::string> files;
    bool text = false, tokenize = false;
    TokenizeOptions tokenizeOptions;
    bool loadAddressGiven = false;
    bool coloursGiven = false;
    bool strictGiven = false;
};

// One page option of the help, its text wrapped between words: a console of
// 80 columns would otherwise break it inside a word.
void PrintOption(std::ostream& os, std::string_view name, std::string_view text) {
    constexpr std::size_t kTextColumn = 30, kWidth = 79;
    std::string line = "  " + std::string(name);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.size() < kTextColumn) {
            line.resize(kTextColumn, ' ');
        } else if (line.size() + 1 + word.size() > kWidth) {
            os << line << '\n';
            line.assign(kTextColumn, ' ');
        } else {
            line += ' ';
        }
        line += word;
    }
    os << line << '\n';
}

void PrintUsage(std::ostream& os) {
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
          "      --listing       print the listing as UTF-8 text instead of a page\n"
          "      --unicode       --listing writes graphics as standard Unicode characters\n"
          "                      (the same as --standard-characters)\n"
          "      --snippet       write NAME.snippet.html: the listing as one block to\n"
          "                      paste into another page, its styles scoped to itself\n"
          "      --png, --svg    write NAME.png or NAME.svg: the listing in the machine's\n"
          "                      pixels, 40 columns when lines break\n"
          "      --scale N       pixels a picture's pixel is wide and high, 1 to 8\n"
          "                      (default: 2, or 1 with --no-double-size)\n"
          "      --text          print each program as a plain-text listing (with -o:\n"
          "                      NAME.txt); tokenizing it again gives the same bytes\n"
          "      --tokenize      read FILEs as plain-text listings and write NAME.prg\n"
          "                      beside each (or to -o; '-o -' writes to standard output)\n"
          "      --load-address ADDR  where --tokenize puts the program: 4097, $1001 or\n"
          "                      0x1001 (default $1001)\n"
          "      --c64-colours   --tokenize reads {lgrn} and {lblu} as C64 listings do\n"
          "                      (the default for the C64 and C128)\n"
          "      --strict        --tokenize refuses line numbers above 63999 and repeated\n"
          "                      ones, which it otherwise warns about\n"
          "      --upper-case, --lower-case  --tokenize reads the text as typed in\n"
          "                      capitals, or in the lower-case form (default: capitals\n"
          "                      when every letter outside strings is one)\n"
          "      --machine MACHINE  list or tokenize as MACHINE's BASIC: auto (default: by\n"
          "                      the load address and tokens), plus4, c64, simons, c128,\n"
          "                      vic20, pet\n"
          "      --select PATTERN  only an image's entries whose names match: * matches\n"
          "                      the rest of a name, ? one character (repeatable)\n"
          "      --dir           print an image's directory and convert nothing\n"
          "  -h, --help          show this help\n"
          "      --version       show the version\n"
          "      --              end of options: every later argument is a file\n";
    os << "\nPage options, on with --NAME and off with --no-NAME:\n";
    for (const OptionName& f : kOptionNames) {
        if (f.flag.empty()) continue;
        const bool on = d.*f.member;
        PrintOption(os, "--[no-]" + std::string(f.flag), std::string(f.help) + (on ? " (default: on)" : " (default: off)"));
    }
    os << "\n";
    os << "An image is published as a folder (-o, or beside it named after it) with one\n"
          "page per BASIC program and index.html showing its directory; entries that are\n"
          "not BASIC programs are skipped with a note and are no fault.\n\n"
          "Exit status: 0 when every program was converted, 1 when any was refused or\n"
          "could not be written, 2 for a usage error.\n";
}

int UsageError(const std::string& text) {
    cli::PrintMessage("listavo-cli: " + text);
    cli::PrintMessage("Try 'listavo-cli --help'.");
    return kExitUsage;
}

int Print(cli::StandardOutput& out, const std::string& text) {
    out.Write(text);
    return out.Finish() ? kExitOk : kExitRefused;
}

// Returns an exit status when the arguments end the run early.
std::optional<int> Parse(int argc, char** argv, CliArgs& args, cli::StandardOutput& out) {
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
        } else if (a == "--listing") {
            args.listingOnly = true;
        } else if (a == "--snippet") {
            args.snippet = true;
        } else if (a == "--png") {
            args.png = true;
        } else if (a == "--svg") {
            args.svg = true;
        } else if (a == "--scale" || a.starts_with("--scale=")) {
            if (a == "--scale" && i + 1 >= argc) return UsageError("option '--scale' needs a number");
            const std::string_view value = a == "--scale" ? std::string_view(argv[++i]) : a.substr(8);
            if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kMaxPictureScale) {
                return UsageError("bad scale '" + std::string(value) + "'; give 1 to " +
                                  std::to_string(kMaxPictureScale));
            }
            args.scale = value[0] - '0';
        } else if (a == "--text") {
            args.text = true;
        } else if (a == "--tokenize") {
            args.tokenize = true;
        } else if (a == "--strict") {
            args.tokenizeOptions.strict = true;
            args.strictGiven = true;
        } else if (a == "--upper-case") {
            args.tokenizeOptions.letters = LetterCase::Upper;
        } else if (a == "--c64-colours") {
            args.tokenizeOptions.colours = ColourNames::C64;
            args.coloursGiven = true;
        } else if (const std::string flag = "--" + std::string(kMachineOptionName.flag);
                   a == flag || (a.starts_with(flag) && a.substr(flag.size()).starts_with("="))) {
            if (a == flag && i + 1 >= argc) return UsageError("option '" + flag + "' needs a machine");
            const std::string_view value = a == flag ? std::string_view(argv[++i]) : a.substr(flag.size() + 1);
            const auto machine = MachineForKey(value);
            if (!machine) {
                std::string known;
                for (const MachineInfo& m : Machines()) known += (known.empty() ? "" : ", ") + std::string(m.key);
                return UsageError("unknown machine '" + std::string(value) + "'; choose one of " + known);
            }
            args.options.machine = *machine;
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
            args.output = argv[++i];
        } else if (a.starts_with("--output=")) {
            args.output = std::string(a.substr(9));
        } else if (a.starts_with("--")) {
            bool known = false;
            for (const OptionName& f : kOptionNames) {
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
    if (args.text + args.tokenize + args.listingOnly + args.snippet + args.png + args.svg > 1) {
        return UsageError("choose one of --listing, --snippet, --png, --svg, --text, --tokenize");
    }
    if (args.scale && !args.png && !args.svg) return UsageError("--scale goes with --png or --svg");
    if ((args.loadAddressGiven || args.coloursGiven) && !args.tokenize) {
        return UsageError("--load-address and --c64-colours go with --tokenize");
    }
    if (args.tokenizeOptions.letters == LetterCase::Upper && !args.tokenize) {
        return UsageError("--upper-case goes with --tokenize");
    }
    if (args.strictGiven && !args.tokenize) return UsageError("--strict goes with --tokenize");
    if (args.tokenize) {
        // A text has no load address of its own: the one given, else the machine's, tells the machine.
        TokenizeOptions& t = args.tokenizeOptions;
        Machine machine = args.options.machine;
        if (machine == Machine::Auto && args.loadAddressGiven) {
            ProgramImage probe;
            const std::uint8_t address[2] = {static_cast<std::uint8_t>(t.loadAddress & 0xFF),
                                             static_cast<std::uint8_t>(t.loadAddress >> 8)};
            FillFromBuffer(probe, address);
            machine = DetectMachine(probe);
        }
        if (machine == Machine::Auto) machine = Machine::Plus4;
        t.dialect = Info(machine).dialect;
        if (!args.loadAddressGiven) t.loadAddress = Info(machine).loadAddress;
        if (!args.coloursGiven) t.colours = Info(machine).colours;
    }
    if (args.files.empty()) return UsageError("no program given");
    if (args.output && args.output->empty()) return UsageError("empty output path");
    return std::nullopt;
}

bool IsDevice(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(PathFromUtf8(path), ec);
#ifdef _WIN32
    if (IsWindowsDeviceName(path.substr(DirectoryPart(path).size()))) return true;
#endif
    return fs::exists(st) && !fs::is_regular_file(st) && !fs::is_directory(st);
}

struct Converted {
    Listing listing;
    int numberWidth = 0;
    Machine machine = Machine::Plus4;
};

std::optional<Converted> Convert(const std::string& path, const Options& o, ProgramImage& image) {
    auto refuse = [&](const Status& s) {
        cli::PrintMessage(path + ": " + s.message().text);
        return std::nullopt;
    };
    if (Status s = ReadPrg(image, path); !s) return refuse(s);
    const Machine machine = ResolveMachine(o.machine, image);
    if (Status s = CheckMachineSize(image, machine); !s) return refuse(s);
    const ChainCheck chain = ChkPrg(image);
    if (!chain.status) return refuse(chain.status);
    ListingBuild build = ProcessPrg(image, chain.numberWidth, {o.format, o.indented, Info(machine).dialect});
    if (!build.status) return refuse(build.status);
    return Converted{std::move(build.listing), chain.numberWidth, machine};
}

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
    if (!fs::equivalent(prg, PathFromUtf8(path), ec)) {
        const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data()), ProgramBytes(image));
        ok = results.ToFile(path, Utf8FromPath(prg), bytes);
    }
    return results.ToFile(path, Utf8FromPath(directory / PathFromUtf8(name + ".txt")), text) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    cli::StandardOutput out;
    cli::Utf8Arguments utf8(argc, argv);
    argc = utf8.argc();
    argv = utf8.argv();
    cli::PrepareStandardStreams();
    RemoveTemporaryOnSignals();
    CliArgs args;
    if (auto early = Parse(argc, argv, args, out)) return *early;
    cli::ResultWriter results(out, args.files);
    const auto finish = [&out, &results](int status) {
        if (!results.Finish()) status = kExitRefused;
        return out.Finish() ? status : kExitRefused;
    };
    if (args.text) return finish(cli::WriteProgramTexts(args.files, args.output, args.options.machine, results));
    if (args.tokenize) return finish(cli::TokenizeTextFiles(args.files, args.output, args.tokenizeOptions, results));

    const bool toStdout = args.output && *args.output == "-";
    const bool several = args.files.size() > 1;
    std::error_code ec;
    // A trailing separator means a folder, as it does to a shell, even for one program.
    const bool namesFolder = args.output && !toStdout &&
                             (EndsWithSeparator(*args.output) || fs::is_directory(PathFromUtf8(*args.output), ec));
    const bool intoDirectory = args.output && !toStdout && (several || namesFolder);
    if (intoDirectory) {
        if (const std::string failed = cli::MakeOutputDirectory(*args.output); !failed.empty()) {
            cli::PrintMessage("listavo-cli: " + failed);
            return kExitRefused;
        }
    }

    int status = kExitOk;
    ProgramImage image;  // reused: each read replaces what it reads
    std::unordered_set<std::string> fontFolders;  // one look at the font per folder
    for (const std::string& path : args.files) {
        const MediaFile media = ReadMediaFile(path);
        if (!media.status) {
            results.Refuse({}, media.status);
            status = kExitRefused;
            continue;
        }
        if (media.media && (args.snippet || args.png || args.svg)) {
            results.Refuse(path, Status::Error("--snippet, --png and --svg take programs, not disk or tape images"));
            status = kExitRefused;
            continue;
        }
        if (media.media) {
            const cli::ImageRequest request{args.options, args.output, args.listingOnly, args.directoryOnly,
                                            args.select, several};
            status = std::max(status, cli::RunImage(path, *media.media, request, results));
            continue;
        }
        if (args.directoryOnly) {
            results.Refuse(path, Status::Error("not a disk or tape image"));
            status = kExitRefused;
            continue;
        }
        std::optional<Converted> c = Convert(path, args.options, image);
        if (!c) {
            status = kExitRefused;
            continue;
        }
        const std::string programName = FileNameWithoutExtension(path);
        const Options shown = ListedAs(args.options, c->machine);
        const Glyphs glyphs = Info(c->machine).glyphs;

        std::string content, programText;
        // A page is written as it is made, piece by piece; the other kinds are built whole.
        ByteSource bytes = [&content](const ByteSink& put) { put(content); };
        ProgramDownload download;
        if (args.listingOnly) {
            content = BuildListingText(c->listing, args.options.lowerCase, glyphs, args.options.standardCharacters);
        } else if (args.png || args.svg) {
            const CellGrid grid = LayOutCells(c->listing, args.options, c->numberWidth);
            const CharacterSet set = CharacterSet::FromBytes(assets::GlyphBitmaps(), glyphs);
            const PictureLayout layout{args.scale.value_or(args.options.scale()), args.options.lineSpacing};
            if (args.svg) {
                content = BuildSVG(grid, set, layout);
            } else if (auto png = BuildPNG(grid, set, layout, *MakeZlibDeflater())) {
                content = std::move(*png);
            } else {
                results.Refuse(path, Status::Error("cannot compress the picture"));
                status = kExitRefused;
                continue;
            }
        } else if (args.snippet) {
            content = BuildHTMLSnippet(c->listing, programName, shown, c->numberWidth, args.options.scale(),
                                       assets::WebFont());
        } else {
            if (args.options.withProgram) {
                const MachineInfo& info = Info(c->machine);
                programText = ProgramText(image, LetterCase::Lower, info.dialect, info.colours);
            }
            download = {programName, std::span(image.bytes.data(), ProgramBytes(image)), programText};
            bytes = [&](const ByteSink& put) {
                StreamHTMLPageText(put, c->listing, PageProgramName(programName, c->machine), shown, c->numberWidth,
                                   args.options.scale(), assets::WebFont(), &download);
            };
        }
        if (toStdout || (args.listingOnly && !args.output)) {
            if (!results.ToStandardOutput(path, bytes)) status = kExitRefused;
            continue;
        }

        const std::string extension = args.listingOnly ? ".txt"
                                      : args.snippet   ? ".snippet.html"
                                      : args.png       ? ".png"
                                      : args.svg       ? ".svg"
                                                       : ".html";
        std::string target;
        if (intoDirectory) {
            target = Utf8FromPath(PathFromUtf8(*args.output) / PathFromUtf8(programName + extension));
        } else if (args.output) {
            target = *args.output;
        } else {
            target = ReplaceExtension(path, extension);
        }
        if (!results.ToFile(path, target, bytes)) {
            status = kExitRefused;
            continue;
        }
        const bool page = !args.listingOnly && !args.png && !args.svg && !args.snippet;
        if (page && args.options.withProgram && !args.options.singleFile) {
            if (!WriteProgramBeside(path, target, programName, image, programText, results)) status = kExitRefused;
        }
        // A page sent to a device (-o NUL, -o /dev/null) has no folder to put a font in.
        const bool needsFont = !args.listingOnly && !args.png && !args.svg;
        if (needsFont && args.options.copyWoff && !args.options.singleFile && !assets::WebFont().empty() &&
            !IsDevice(target) && fontFolders.insert(DirectoryPart(target)).second) {
            if (Status s = CopyFontFile(DirectoryPart(target), assets::WebFont()); !s) {
                results.Refuse(path, s);
                status = kExitRefused;
            }
        }
    }
    return finish(status);
}
