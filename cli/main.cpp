// listavo-cli: converts Plus/4 BASIC programs to HTML pages without a window.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chain/line_chain.h"
#include "charmap/petscii.h"
#include "embedded_assets.h"
#include "files/safe_write.h"
#include "image/paths.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "listing/listing_text.h"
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
};

struct Flag {
    std::string_view name;
    bool Options::*member;
};

constexpr Flag kFlags[] = {
    {"links", &Options::links},
    {"lower-case", &Options::lowerCase},
    {"double-size", &Options::dblSize},
    {"format", &Options::format},
    {"line-break", &Options::lineBreak},
    {"indented", &Options::indented},
    {"syntax-highlighting", &Options::syntaxHighlighting},
    {"line-spacing", &Options::lineSpacing},
    {"copy-font", &Options::copyWoff},
    {"single-file", &Options::singleFile},
    {"xref", &Options::xref},
    {"with-program", &Options::withProgram},
};

void PrintUsage(std::ostream& os) {
    const Options d;
    os << "Usage: listavo-cli [options] FILE.prg...\n"
          "       listavo-cli --tokenize [-o PATH] [--load-address ADDR] FILE.txt...\n"
          "       listavo-cli [options] IMAGE   (.d64 .d71 .d81 .t64 .p00)\n"
          "Converts tokenized Commodore Plus/4 BASIC programs into HTML pages.\n"
          "Each page is written beside its program as NAME.html unless -o says otherwise.\n\n"
          "Options:\n"
          "  -o, --output PATH   write to PATH: a file for one program, a directory for\n"
          "                      several; '-' writes to standard output\n"
          "      --listing       print the listing as UTF-8 text instead of a page\n"
          "      --snippet       write NAME.snippet.html: the listing as one block to paste\n"
          "                      into another page, its styles scoped to itself\n"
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
          "      --c64-colours   --tokenize reads {lgrn} and {lblu} as C64 listings mean them\n"
          "      --select PATTERN  only an image's entries whose names match: * matches\n"
          "                      the rest of a name, ? one character (repeatable)\n"
          "      --dir           print an image's directory and convert nothing\n";
    const char* help[] = {
        "line-number targets become links",
        "use the lower-case character set",
        "double size font (scale 2)",
        "format the listing with spaces",
        "break long lines at the window's edge",
        "numbered list style: aligned line numbers, hanging indent",
        "colour line numbers, keywords, strings and remarks",
        "extra line spacing",
        "copy the web font beside the page (only if it isn't there already)",
        "put the web font inside the page; no font file is copied then",
        "name the lines that jump to each line; mark jumps to missing lines",
        "the page offers NAME.prg and NAME.txt, written beside it",
    };
    for (std::size_t i = 0; i < std::size(kFlags); ++i) {
        const bool on = d.*kFlags[i].member;
        std::string both = "--" + std::string(kFlags[i].name) + ", --no-" + std::string(kFlags[i].name);
        os << "  " << both << std::string(both.size() < 44 ? 44 - both.size() : 1, ' ') << help[i]
           << (on ? " (default)" : " (default: off)") << "\n";
    }
    os << "  -h, --help          show this help\n"
          "      --version       show the version\n"
          "      --              end of options: every later argument is a file\n\n"
          "An image is published as a folder (-o, or beside it named after it) with one\n"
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
        const std::string_view a = argv[i];
        if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
            args.files.emplace_back(a);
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
        } else if (a == "--c64-colours") {
            args.tokenizeOptions.colours = ColourNames::C64;
        } else if (a == "--load-address" || a.starts_with("--load-address=")) {
            if (a == "--load-address" && i + 1 >= argc) return UsageError("option '--load-address' needs an address");
            const std::string_view value = a == "--load-address" ? std::string_view(argv[++i]) : a.substr(15);
            const auto address = cli::ParseLoadAddress(value);
            if (!address) return UsageError("bad load address '" + std::string(value) + "'; give 4097, $1001 or 0x1001");
            args.tokenizeOptions.loadAddress = *address;
            args.loadAddressGiven = true;
        } else if (a == "--dir") {
            args.directoryOnly = true;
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
            for (const Flag& f : kFlags) {
                if (a.substr(2) == f.name) {
                    args.options.*f.member = true;
                    known = true;
                } else if (a.starts_with("--no-") && a.substr(5) == f.name) {
                    args.options.*f.member = false;
                    known = true;
                }
            }
            if (!known) return UsageError("unknown option '" + std::string(a) + "'");
        } else {
            return UsageError("unknown option '" + std::string(a) + "'");
        }
    }
    if (args.text + args.tokenize + args.listingOnly + args.snippet + args.png + args.svg > 1) {
        return UsageError("choose one of --listing, --snippet, --png, --svg, --text, --tokenize");
    }
    if (args.scale && !args.png && !args.svg) return UsageError("--scale goes with --png or --svg");
    if ((args.loadAddressGiven || args.tokenizeOptions.colours != ColourNames::Plus4) && !args.tokenize) {
        return UsageError("--load-address and --c64-colours go with --tokenize");
    }
    if (args.files.empty()) return UsageError("no program given");
    if (args.output && args.output->empty()) return UsageError("empty output path");
    return std::nullopt;
}

struct Converted {
    Listing listing;
    int numberWidth = 0;
};

std::optional<Converted> Convert(const std::string& path, const Options& o, ProgramImage& image) {
    auto refuse = [&](const Status& s) {
        cli::PrintMessage(path + ": " + s.message().text);
        return std::nullopt;
    };
    if (Status s = ReadPrg(image, path); !s) return refuse(s);
    const ChainCheck chain = ChkPrg(image);
    if (!chain.status) return refuse(chain.status);
    ListingBuild build = ProcessPrg(image, chain.numberWidth, {o.format, o.indented});
    if (!build.status) return refuse(build.status);
    return Converted{std::move(build.listing), chain.numberWidth};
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
    CliArgs args;
    if (auto early = Parse(argc, argv, args, out)) return *early;
    cli::ResultWriter results(out, args.files);
    const auto finish = [&out](int status) { return out.Finish() ? status : kExitRefused; };
    if (args.text) return finish(cli::WriteProgramTexts(args.files, args.output, results));
    if (args.tokenize) return finish(cli::TokenizeTextFiles(args.files, args.output, args.tokenizeOptions, results));

    const bool toStdout = args.output && *args.output == "-";
    const bool several = args.files.size() > 1;
    std::error_code ec;
    const bool outputIsDir = args.output && !toStdout && fs::is_directory(PathFromUtf8(*args.output), ec);
    if (several && args.output && !toStdout && !outputIsDir) {
        if (!fs::create_directories(PathFromUtf8(*args.output), ec) || ec) {
            cli::PrintMessage("listavo-cli: cannot create directory " + *args.output);
            return kExitRefused;
        }
    }
    const bool intoDirectory = args.output && !toStdout && (several || outputIsDir);

    int status = kExitOk;
    ProgramImage image;  // reused: each read replaces what it reads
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

        std::string content, programText;
        if (args.listingOnly) {
            content = BuildListingText(c->listing, args.options.lowerCase);
        } else if (args.png || args.svg) {
            const CellGrid grid = LayOutCells(c->listing, args.options, c->numberWidth);
            const CharacterSet set = CharacterSet::FromBytes(assets::GlyphBitmaps());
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
            content = BuildHTMLSnippet(c->listing, programName, args.options, c->numberWidth, args.options.scale(),
                                       assets::WebFont());
        } else {
            if (args.options.withProgram) programText = ProgramText(image);
            const ProgramDownload download{programName, std::span(image.bytes.data(), ProgramBytes(image)),
                                           programText};
            content = BuildHTMLPageText(c->listing, programName, args.options, c->numberWidth, args.options.scale(),
                                        assets::WebFont(), &download);
        }
        if (toStdout || (args.listingOnly && !args.output)) {
            if (!results.ToStandardOutput(path, content)) status = kExitRefused;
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
        if (!results.ToFile(path, target, content)) {
            status = kExitRefused;
            continue;
        }
        const bool page = !args.listingOnly && !args.png && !args.svg && !args.snippet;
        if (page && args.options.withProgram && !args.options.singleFile) {
            if (!WriteProgramBeside(path, target, programName, image, programText, results)) status = kExitRefused;
        }
        const bool needsFont = !args.listingOnly && !args.png && !args.svg;
        if (needsFont && args.options.copyWoff && !args.options.singleFile && !assets::WebFont().empty()) {
            if (Status s = CopyFontFile(DirectoryPart(target), assets::WebFont()); !s) {
                results.Refuse(path, s);
                status = kExitRefused;
            }
        }
    }
    if (!out.Finish()) status = kExitRefused;
    return status;
}
