/*
 * Converts BASIC programs to plain-text listings and back, and holds the folder and load-address
 * helpers that go with this. Both loops build one Targets from -o first and stop with status 1
 * when its folder cannot be made. Each input is then read, converted and handed through Emit to
 * the run's shared ResultWriter. An input that fails sets the status to 1 and the loop goes on, so
 * one bad file does not hold back the rest; warnings leave the status alone.
 */
#include "text_commands.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "convert/load.h"
#include "files/file_reasons.h"
#include "image/paths.h"
#include "image/program_image.h"
#include "page/page_file.h"
#include "text/text_file.h"
#include "text/text_writer.h"
#include "media/media_image.h"
#include "written_files.h"

namespace listavo::cli {

namespace fs = std::filesystem;

namespace {

void Complain(const std::string& path, const std::string& text) { PrintMessage(path + ": " + text); }

// Where one result goes, following -o as the page export does.
class Targets {
public:
    // -o is a folder when there are several inputs, when it ends in a separator, or when such a
    // folder exists: "out" with one program is a file, with two a folder. `count` is the number of
    // inputs given, including those refused later. The folder is made here, so failed() has to be
    // asked before the first result is written.
    Targets(const std::optional<std::string>& output, std::size_t count, std::string extension)
        : output_(output), extension_(std::move(extension)) {
        std::error_code ec;
        toStdout_ = output_ && *output_ == "-";
        intoDirectory_ = output_ && !toStdout_ &&
                         (count > 1 || EndsWithSeparator(*output_) || fs::is_directory(PathFromUtf8(*output_), ec));
        if (intoDirectory_) failed_ = MakeOutputDirectory(*output_);
    }
    const std::string& failed() const { return failed_; }
    // "-" forces standard output; `byDefault` decides only when there is no -o.
    bool ToStdout(bool byDefault) const { return toStdout_ || (!output_ && byDefault); }
    // For ".txt", games/a.prg becomes out/a.txt in a folder, or games/a.txt without -o. Inputs
    // from different folders can thus meet at one name, which ResultWriter refuses. When standard
    // output is chosen the value is not used.
    std::string For(const std::string& source) const {
        if (intoDirectory_) {
            const std::string name = FileNameWithoutExtension(source) + extension_;
            return Utf8FromPath(PathFromUtf8(*output_) / PathFromUtf8(name));
        }
        return output_ ? *output_ : ReplaceExtension(source, extension_);
    }

private:
    std::optional<std::string> output_;
    std::string extension_;
    bool toStdout_ = false, intoDirectory_ = false;
    std::string failed_;
};

bool Emit(ResultWriter& results, const std::string& source, const std::string& target, bool toStdout,
          std::string_view bytes) {
    if (toStdout) return results.ToStandardOutput(source, bytes);
    std::error_code ec;
    // Catches a result that is its own source, such as a.prg tokenized to a.prg, with advice on
    // what to do. A target that does not exist yet sets `ec` and compares as different; clashes
    // with the other inputs are left to ToFile.
    if (fs::equivalent(PathFromUtf8(source), PathFromUtf8(target), ec)) {
        Complain(source, "would be overwritten by its own result; choose another name with -o");
        return false;
    }
    return results.ToFile(source, target, bytes);
}

}  // namespace

std::string MakeOutputDirectory(const std::string& path) {
    const fs::path p = PathFromUtf8(path);
    std::error_code ec;
    // This check follows links, so a link to a folder will do. The next one does not, so a link
    // that leads nowhere counts as a name already taken.
    if (fs::is_directory(p, ec)) return {};
    // Seen before the attempt: a file of that name makes the attempt fail with no reason of its own.
    if (fs::exists(fs::symlink_status(p, ec))) return NotAFolder(path);
    fs::create_directories(p, ec);
    if (!ec && fs::is_directory(p, ec)) return {};
    return "cannot create directory " + path + ReasonSuffix(ec);
}

std::string NotAFolder(const std::string& path) { return "cannot create directory " + path + ": is not a folder"; }

// Without a prefix the digits are decimal, so "1001" is 1001 while "$1001" is 4097. The prefixes
// are cut off by hand because from_chars does not accept them.
std::optional<std::uint16_t> ParseLoadAddress(std::string_view text) {
    int base = 10;
    if (text.starts_with("$")) {
        text.remove_prefix(1);
        base = 16;
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end pointer must reach the end of the text, which refuses "4097x"; a bare "$" leaves
    // nothing to read. "$10000" parses as 65536 and fails the 16-bit limit, while a number too big
    // for `unsigned` is caught by `ec`.
    if (text.empty() || ec != std::errc{} || p != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

int WriteProgramTexts(const std::vector<std::string>& programs, const std::optional<std::string>& output,
                      Machine choice, Checksum checksum, ResultWriter& results) {
    const Targets targets(output, programs.size(), ".txt");
    if (!targets.failed().empty()) {
        PrintMessage("listavo-cli: " + targets.failed());
        return 1;
    }
    int status = 0;
    for (const std::string& path : programs) {
        if (HasImageExtension(path)) {
            Complain(path, "a disk or tape image: --text takes one program; list an image's programs with --listing, "
                           "choosing entries with --select NAME");
            status = 1;
            continue;
        }
        // Only the machine choice is passed on; the other options keep their defaults.
        Options judged;
        judged.machine = choice;
        // The builder also refuses lines with a zero byte inside, which the text could not hold.
        const LoadedProgram program = LoadFile(path, judged);
        if (!program.Loaded()) {
            Complain(path, program.status.message().text);
            status = 1;
            continue;
        }
        if (const std::string found = MachineFoundNote(program, choice); !found.empty()) Complain(path, found);
        const ProgramImage& image = *program.image;
        const Machine machine = program.machine;
        // Text goes to standard output unless -o names a file or folder. The dialect and names
        // come from the machine the loader settled on, not from `choice`, which may be Auto.
        if (!Emit(results, path, targets.For(path), targets.ToStdout(true), ProgramText(image, LetterCase::Lower, Info(machine).dialect,
                                                                              Info(machine).names, checksum))) {
            // Reached only when the text was written, so a refused result brings no warning about
            // what it leaves out. The warning does not change the exit status.
            status = 1;
        } else if (const std::int32_t rest = BytesAfterProgram(image)) {
            Complain(path, "warning: the " + std::to_string(rest) +
                               " bytes after the program's end (machine code?) are not in the text");
        }
    }
    return status;
}

int TokenizeTextFiles(const std::vector<std::string>& texts, const std::optional<std::string>& output,
                      const TextChoice& choice, ResultWriter& results) {
    const Targets targets(output, texts.size(), ".prg");
    if (!targets.failed().empty()) {
        PrintMessage("listavo-cli: " + targets.failed());
        return 1;
    }
    int status = 0;
    for (const std::string& path : texts) {
        const TextFile file = ReadTextFile(path);
        if (!file.status) {
            Complain(path, file.status.message().text);
            status = 1;
            continue;
        }
        const TokenizedText prg = Tokenize(file.text, choice);
        if (!prg.status) {
            Complain(path, prg.status.message().text);
            status = 1;
            continue;
        }
        // The letter case asked for wins over what the text looks like; the mismatch is only
        // reported, and the program is still written.
        if (prg.formsDisagree) {
            Complain(path, prg.letters == LetterCase::Upper
                               ? "warning: read in capitals as --upper-case asks, but the text has lower-case "
                                 "letters outside strings"
                               : "warning: read in the lower-case form as --lower-case asks, but every letter "
                                 "outside strings is a capital");
        }
        for (const std::string& w : prg.warnings) Complain(path, "warning: " + w + " (--strict refuses it)");
        // A view into prg.bytes, not a copy: `prg` has to outlive the Emit call.
        const std::string_view bytes(reinterpret_cast<const char*>(prg.bytes.data()), prg.bytes.size());
        // Unlike text, program bytes go beside their source by default, and to standard output
        // only for "-".
        if (!Emit(results, path, targets.For(path), targets.ToStdout(false), bytes)) status = 1;
    }
    return status;
}

}  // namespace listavo::cli
