#include "publish_image.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "charmap/petscii.h"
#include "convert/load.h"
#include "embedded_assets.h"
#include "image/paths.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "listing/listing_text.h"
#include "media/directory_lines.h"
#include "media/entry_names.h"
#include "machine/machine.h"
#include "media/entry_program.h"
#include "media/media_image.h"
#include "media/publish.h"
#include "page/page_file.h"
#include "written_files.h"

namespace listavo::cli {

namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0, kRefused = 1, kUsage = 2;

void Tell(const Message& m) { PrintMessage(m.text); }

bool SelectionMatchesAll(const Directory& dir, const ImageRequest& r, const std::string& imageName) {
    bool all = true;
    for (const std::string& pattern : r.select) {
        bool any = false;
        for (const DirEntry& e : dir.entries) any = any || MatchesWildcard(e.name, pattern);
        if (!any) {
            PrintMessage(imageName + ": no entry matches \"" + pattern + "\"");
            all = false;
        }
    }
    return all;
}

// The folder a site goes to: -o, or beside the image, named after it.
std::string SiteFolder(const std::string& path, const ImageRequest& r) {
    const std::string stem = SiteFolderName(FileNameWithoutExtension(path));
    if (r.output && !r.severalInputs) return *r.output;
    if (r.output) return Utf8FromPath(PathFromUtf8(*r.output) / PathFromUtf8(stem));
    std::string folder = DirectoryPart(path) + stem;
    if (folder == path) folder += "_site";  // an image without extension
    return folder;
}

// Each BASIC program's line names the machine it is listed as.
int PrintDirectory(const std::string& path, const Media& media, const Directory& dir, Machine choice,
                   ResultWriter& results) {
    std::vector<std::string> machines(dir.entries.size());
    const std::vector<EntryVerdict> verdicts = JudgeEntries(media, dir, choice);
    for (std::size_t i = 0; i < dir.entries.size(); ++i)
        if (verdicts[i].openable) machines[i] = MachineTitle(verdicts[i].machine);
    const std::string text = DirectoryText(dir, machines);
    if (!results.ToStandardOutput(path, text)) return kRefused;
    if (dir.status) return kOk;
    Tell(dir.status.message());
    return kRefused;
}

int PrintListings(const std::string& path, const Media& media, const Directory& dir, const ImageRequest& r,
                  ResultWriter& results) {
    int status = dir.status ? kOk : kRefused;
    if (!dir.status) Tell(dir.status.message());
    const auto image = std::make_unique<ProgramImage>();
    bool first = true;
    for (const DirEntry& e : dir.entries) {
        bool chosen = r.select.empty();
        for (const std::string& p : r.select) chosen = chosen || MatchesWildcard(e.name, p);
        if (!chosen) continue;
        const EntryConversion c =
            ConvertEntry(media, e, *image, {r.options.format, r.options.indented}, r.options.machine);
        if (c.outcome != EntryOutcome::Converted) {
            Tell(c.status.message());
            if (c.outcome == EntryOutcome::Refused) status = kRefused;
            continue;
        }
        std::string text = first ? "" : "\n";
        first = false;
        text += EntryDisplayName(e.name) + "\n";
        const MachineInfo& info = Info(c.machine);
        text += BuildListingText(c.listing, {r.options.lowerCase, info.glyphs, r.options.standardCharacters, info.colours});
        if (!results.ToStandardOutput(path, text)) return kRefused;
    }
    return status;
}

int Publish(const std::string& path, const Media& media, const ImageRequest& r, ResultWriter& results) {
    if (r.output && *r.output == "-") {
        PrintMessage("listavo-cli: " + path + ": an image is published into a folder, not to standard output");
        return kUsage;
    }
    // Two images of one name (a.d64 a.t64) each get a folder of their own.
    const std::string folder = results.TakeSiteFolder(SiteFolder(path, r));
    std::error_code ec;
    fs::create_directories(PathFromUtf8(folder), ec);
    if (!fs::is_directory(PathFromUtf8(folder), ec)) {
        PrintMessage("listavo-cli: cannot create directory " + folder);
        return kRefused;
    }
    int status = kOk;
    // The names come from the image: a link of such a name in the folder is
    // replaced, never written through.
    const auto write = [&](const std::string& name, std::string_view bytes) {
        const std::string target = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
        if (!results.ToFile(path, target, bytes, Links::Replace)) status = kRefused;
    };
    const Site site = BuildSite(media, r.options, r.select,
                                [&write](const SitePage& page) { write(page.fileName, page.text); }, assets::WebFont());
    for (const Message& m : site.notes) Tell(m);
    if (site.refused) status = kRefused;
    if (!SelectionMatchesAll(site.directory, r, media.name)) status = kRefused;
    write(std::string(kIndexFileName), site.indexText);
    if (r.options.copyWoff && !r.options.singleFile && !assets::WebFont().empty()) {
        const std::string dirPart = Utf8FromPath(PathFromUtf8(folder) / "");
        if (const Status s = CopyFontFile(dirPart, assets::WebFont()); !s) {
            results.Refuse(path, s);
            status = kRefused;
        }
    }
    return status;
}

}  // namespace

int RunImage(const std::string& path, const Media& media, const ImageRequest& r, ResultWriter& results) {
    if (r.directoryOnly) return PrintDirectory(path, media, ReadDirectory(media), r.options.machine, results);
    if (r.listingOnly && (!r.output || *r.output == "-")) {
        const Directory dir = ReadDirectory(media);
        const int status = PrintListings(path, media, dir, r, results);
        return SelectionMatchesAll(dir, r, media.name) ? status : kRefused;
    }
    if (r.listingOnly) {
        PrintMessage("listavo-cli: " + path + ": the listings of an image go to standard output only");
        return kUsage;
    }
    return Publish(path, media, r, results);
}

}  // namespace listavo::cli
