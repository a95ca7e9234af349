/*
 * Turns the entries of an image into pages, one after another in directory order, and ends with an
 * index page over the whole directory. A selected entry is converted, named, rendered and handed
 * to the sink, unless it is a program whose file was met before. One ProgramImage serves all
 * conversions, so what a page needs from it is copied out before the next entry. An entry that
 * fails leaves a note and no link, and the loop goes on; only the output limit ends it early.
 */
#include "media/publish.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "image/program_image.h"
#include "media/entry_names.h"
#include "machine/machine.h"
#include "media/entry_program.h"
#include "media/media_image.h"
#include "page/html_page.h"
#include "page/index_page.h"
#include "page/page_file.h"
#include "text/text_writer.h"

namespace listavo {

namespace {

// What the first entry of a program file came to, kept for later entries with the same key.
struct Published {
    std::optional<std::string> page;  // nothing: skipped or refused
    std::string firstName;
    std::optional<DownloadLinks> downloads;
};

}  // namespace

// For an image of 174848 bytes: 64 * 174848 + 1048576 = 12238848 bytes.
std::uint64_t SiteByteLimit(std::size_t imageSize) { return kSiteBytesPerImageByte * imageSize + kSiteBytesAllowance; }

Status OutputLimitReached(const Media& media, const DirEntry& entry, std::string_view work, std::uint64_t limit) {
    return Status::Error(media.name + ": " + std::string(work) + " stopped at " + EntryDisplayName(entry.name) +
                         ": the output would take more than " + std::to_string(limit) +
                         " bytes, far more than this image can hold");
}

Site BuildSite(const Media& media, const Options& options, const std::vector<std::string>& select,
               const PageSink& onPage, std::span<const std::uint8_t> webFont) {
    Site site;
    site.directory = ReadDirectory(media);
    // No return here: entries read before the trouble are still published, and the index is still
    // built.
    if (!site.directory.status) {
        site.notes.push_back(site.directory.status.message());
        site.refused = true;
    }
    const auto image = std::make_unique<ProgramImage>();  // 60 KB: not on the stack
    PageNamer namer;
    std::vector<std::optional<std::string>> links(site.directory.entries.size());
    // Stays empty without withProgram, which the downloads.empty() tests below rely on; it must
    // not be indexed then.
    std::vector<std::optional<DownloadLinks>> downloads(options.withProgram ? site.directory.entries.size() : 0);
    std::unordered_map<std::uint64_t, Published> byFile;
    const std::uint64_t limit = SiteByteLimit(media.bytes.size());
    // A font inside every page is the same on each; it does not count.
    const std::size_t fontShare = options.singleFile ? (webFont.size() + 2) / 3 * 4 : 0;
    std::uint64_t written = 0;
    for (std::size_t i = 0; i < site.directory.entries.size(); ++i) {
        const DirEntry& entry = site.directory.entries[i];
        bool chosen = select.empty();
        for (const std::string& pattern : select) chosen = chosen || MatchesWildcard(entry.name, pattern);
        if (!chosen) continue;
        Published* same = nullptr;
        if (entry.type == FileType::Prg) {
            // The slot is made before the conversion. If that fails, its page stays unset, and a
            // later entry of the same file gets a note instead of another attempt.
            const auto [it, fresh] = byFile.try_emplace(SameFileKey(media, entry), Published{{}, entry.name, {}});
            if (!fresh) same = &it->second;
        }
        if (same) {
            links[i] = same->page;
            if (!downloads.empty()) downloads[i] = same->downloads;
            if (!same->page) {
                site.notes.push_back(Status::Information(EntryLabel(media, entry) + ": the same file as \"" +
                                                         EntryDisplayName(same->firstName) + "\", not published")
                                         .message());
            }
            continue;
        }
        const EntryConversion c =
            ConvertEntry(media, entry, *image, {options.format, options.indented}, options.machine);
        if (c.outcome != EntryOutcome::Converted) {
            site.notes.push_back(c.status.message());
            site.refused = site.refused || c.outcome == EntryOutcome::Refused;
            continue;
        }
        // Taken only after a successful conversion, so skipped and refused entries use up no name.
        const std::string base = namer.Take(entry.name);
        // The program and its text: beside the page, or inside it as the font is.
        std::vector<SitePage> files;
        std::optional<ProgramDownload> download;
        if (options.withProgram) {
            const MachineInfo& info = Info(c.machine);
            // max turns a negative byteCount into 0; the cast would make it a huge size.
            files.push_back({base + ".prg", std::string(reinterpret_cast<const char*>(image->bytes.data()),
                                                        static_cast<std::size_t>(std::max(image->byteCount, 0)))});
            files.push_back({base + ".txt", ProgramText(*image, LetterCase::Lower, info.dialect, info.names)});
            // The download only views the strings in `files` and `base`. The pointer is taken
            // after both push_backs, since growth would move the strings, and `files` must stay
            // unchanged until the page is built.
            const auto* prg = reinterpret_cast<const std::uint8_t*>(files[0].text.data());
            download = ProgramDownload{base, {prg, files[0].text.size()}, files[1].text};
            downloads[i] = ProgramDownloadLinks(*download, options.singleFile);
        }
        SitePage page;
        page.fileName = base + ".html";
        page.text = BuildHTMLPageText(c.listing, PageProgramName(EntryDisplayName(entry.name), c.machine),
                                      ListedAs(options, c.machine),
                                      c.numberWidth, options.scale(), webFont, download ? &*download : nullptr);
        // fontShare is the font's base64 length: 10 bytes give 12 / 3 * 4 = 16. The min keeps the
        // unsigned difference from wrapping below zero.
        written += page.text.size() - std::min(fontShare, page.text.size());
        for (const SitePage& f : files) written += f.text.size();
        // Tested before the sink is called, so the entry that crosses the limit is not handed out;
        // earlier pages stay and keep their links.
        if (written > limit) {
            site.notes.push_back(OutputLimitReached(media, entry, "publishing", limit).message());
            site.refused = true;
            break;
        }
        onPage(page);
        if (!options.singleFile) {
            for (const SitePage& f : files) onPage(f);
        }
        links[i] = page.fileName;
        if (entry.type == FileType::Prg) {
            // Finds the slot made above under the same key and fills it for later entries.
            Published& p = byFile[SameFileKey(media, entry)];
            p.page = page.fileName;
            if (!downloads.empty()) p.downloads = downloads[i];
        }
        site.pageFiles.push_back(std::move(page.fileName));
    }
    site.indexText = JoinPageLines(BuildIndexPage(site.directory, media.name, links, options, downloads));
    return site;
}

}  // namespace listavo
