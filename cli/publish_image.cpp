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
#include "media/image_listing.h"
#include "media/media_image.h"
#include "media/publish.h"
#include "page/page_file.h"
#include "text_commands.h"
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

// -o names the site folder itself, for one image.
bool NamedByUser(const ImageRequest& r) { return r.output && !r.severalInputs; }

std::string SiteFolderIsALink(const std::string& folder) {
    return "not published into " + folder + ": it is a link, and a site folder named after an image must be a folder";
}

Status NothingToPublish(const Media& media) {
    return Status::Error(media.name + ": nothing to publish: the image holds no BASIC program" +
                         " (no index.html written)");
}

Status IndexNotReplaced(const Media& media, const std::string& folder) {
    const std::string index = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(std::string(kIndexFileName)));
    return Status::Error(media.name + ": none of its pages could be written; " + index + " is left as it was");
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
    bool written = true;
    const ImageListing listing = ListImage(
        media, dir, r.options, *r.printed, r.select,
        [&](std::string_view text) { return written = results.ToStandardOutput(path, text); }, Tell);
    if (listing.refused || !written) status = kRefused;
    return status;
}

int Publish(const std::string& path, const Media& media, const ImageRequest& r, ResultWriter& results) {
    if (r.output && *r.output == "-") {
        PrintMessage("listavo-cli: " + path + ": an image is published into a folder, not to standard output");
        return kUsage;
    }
    // Two images of one name (a.d64 a.t64) each get a folder of their own.
    const std::string folder = results.TakeSiteFolder(SiteFolder(path, r));
    // A folder named after the image may already be a link (unpacked from an
    // archive): the site would land wherever it points.
    std::error_code ec;
    if (!NamedByUser(r) && fs::is_symlink(fs::symlink_status(PathFromUtf8(folder), ec))) {
        PrintMessage("listavo-cli: " + SiteFolderIsALink(folder));
        return kRefused;
    }
    const bool existed = fs::exists(fs::symlink_status(PathFromUtf8(folder), ec));
    if (const std::string failed = MakeOutputDirectory(folder); !failed.empty()) {
        PrintMessage("listavo-cli: " + failed);
        return kRefused;
    }
    int status = kOk;
    std::size_t landed = 0;
    // The names come from the image: a link of such a name in the folder is
    // replaced, never written through.
    const auto write = [&](const std::string& name, std::string_view bytes) {
        const std::string target = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
        if (!results.ToFile(path, target, bytes, Links::Replace)) {
            status = kRefused;
            return false;
        }
        return true;
    };
    const Site site = BuildSite(
        media, r.options, r.select,
        [&](const SitePage& page) {
            if (write(page.fileName, page.text) && page.fileName.ends_with(".html")) ++landed;
        },
        assets::WebFont());
    for (const Message& m : site.notes) Tell(m);
    if (site.refused) status = kRefused;
    const bool matched = SelectionMatchesAll(site.directory, r, media.name);
    if (!matched) status = kRefused;
    // An index without pages would replace an old site's index that still
    // links its old pages, or publish an empty site.
    if (site.pageFiles.empty()) {
        if (matched) Tell(NothingToPublish(media).message());  // else each pattern was named already
        if (!existed) fs::remove(PathFromUtf8(folder), ec);  // made for nothing; only an empty folder goes
        return kRefused;
    }
    if (landed == 0) {
        Tell(IndexNotReplaced(media, folder).message());
        return kRefused;
    }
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
    if (r.printed && (!r.output || *r.output == "-")) {
        const Directory dir = ReadDirectory(media);
        const int status = PrintListings(path, media, dir, r, results);
        return SelectionMatchesAll(dir, r, media.name) ? status : kRefused;
    }
    if (r.printed) {
        PrintMessage("listavo-cli: " + path + ": the listings of an image go to standard output only");
        return kUsage;
    }
    return Publish(path, media, r, results);
}

}  // namespace listavo::cli
