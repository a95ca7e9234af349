#include "media/publish.h"

#include <memory>
#include <optional>

#include "image/program_image.h"
#include "media/entry_names.h"
#include "machine/machine.h"
#include "media/entry_program.h"
#include "media/media_image.h"
#include "page/html_page.h"
#include "page/index_page.h"
#include "page/page_file.h"

namespace listavo {

Site BuildSite(const Media& media, const Options& options, const std::vector<std::string>& select,
               const PageSink& onPage, std::span<const std::uint8_t> webFont) {
    Site site;
    site.directory = ReadDirectory(media);
    if (!site.directory.status) {
        site.notes.push_back(site.directory.status.message());
        site.refused = true;
    }
    const auto image = std::make_unique<ProgramImage>();  // 60 KB: not on the stack
    PageNamer namer;
    std::vector<std::optional<std::string>> links(site.directory.entries.size());
    for (std::size_t i = 0; i < site.directory.entries.size(); ++i) {
        const DirEntry& entry = site.directory.entries[i];
        bool chosen = select.empty();
        for (const std::string& pattern : select) chosen = chosen || MatchesWildcard(entry.name, pattern);
        if (!chosen) continue;
        const EntryConversion c =
            ConvertEntry(media, entry, *image, {options.format, options.indented}, options.machine);
        if (c.outcome != EntryOutcome::Converted) {
            site.notes.push_back(c.status.message());
            site.refused = site.refused || c.outcome == EntryOutcome::Refused;
            continue;
        }
        SitePage page;
        page.fileName = namer.Take(entry.name) + ".html";
        page.text = BuildHTMLPageText(c.listing, PageProgramName(EntryDisplayName(entry.name), c.machine), options,
                                      c.numberWidth, options.scale(), webFont);
        onPage(page);
        links[i] = page.fileName;
        site.pageFiles.push_back(std::move(page.fileName));
    }
    site.indexText = JoinPageLines(BuildIndexPage(site.directory, media.name, links, options));
    return site;
}

}  // namespace listavo
