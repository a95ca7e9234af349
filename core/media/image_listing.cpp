/*
 * Lists the chosen programs of an image as text, in directory order, and hands each text and each
 * note to the caller's sinks at once. An entry passes the name patterns, then the check for a
 * place already seen, then the load checks, then the comparison by bytes, and only then is it
 * converted and printed. Bytes read and text made add up in one counter, which ends the run when
 * it passes the limit.
 */
#include "media/image_listing.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "charmap/petscii.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "listing/listing_text.h"
#include "machine/machine.h"
#include "media/entry_names.h"
#include "media/entry_program.h"
#include "media/publish.h"

namespace listavo {

namespace {

std::string_view ProgramBytesOf(const ProgramImage& image) {
    // A negative byte count gives an empty view instead of a huge size. The view points into the
    // image and changes with the next entry loaded there.
    return {reinterpret_cast<const char*>(image.bytes.data()),
            static_cast<std::size_t>(std::max<std::int32_t>(image.byteCount, 0))};
}

}  // namespace

Status ListedOnceNote(const Media& media, const DirEntry& entry, const DirEntry& first, bool listed) {
    if (!listed) {
        return Status::Information(EntryLabel(media, entry) + ": the same file as \"" + EntryDisplayName(first.name) +
                                   "\", not listed");
    }
    return Status::Information(EntryLabel(media, entry) + ": the same program as \"" + EntryDisplayName(first.name) +
                               "\", listed once");
}

ImageListing ListImage(const Media& media, const Directory& dir, const Options& options,
                       const std::vector<std::string>& select, const ListingTextSink& onText,
                       const ListingNoteSink& onNote) {
    ImageListing result;
    const auto image = std::make_unique<ProgramImage>();  // 60 KB: not on the stack
    // Each file is looked at once: by where it lies, then by its bytes, which
    // also joins copies of one program stored twice.
    struct Seen {
        // Points into dir.entries, which must stay unchanged while the listing runs.
        const DirEntry* first;
        bool listed;
    };
    std::unordered_map<std::uint64_t, Seen> byPlace;
    std::unordered_map<std::string, const DirEntry*> byBytes;
    const std::uint64_t limit = SiteByteLimit(media.bytes.size());
    // What was read and printed: copies at many places cost their reading too.
    std::uint64_t work = 0;
    const auto overLimit = [&](const DirEntry& e) {
        onNote(OutputLimitReached(media, e, "listing", limit).message());
        result.refused = true;
        return result;
    };
    bool first = true;
    for (const DirEntry& e : dir.entries) {
        bool chosen = select.empty();
        // Matches are joined by "or", so an entry that fits several patterns is still handled
        // once.
        for (const std::string& p : select) chosen = chosen || MatchesWildcard(e.name, p);
        if (!chosen) continue;
        // CheckEntry turns other file types away by type alone, so they take no place here and
        // each gets its own note.
        if (e.type == FileType::Prg) {
            // The entry starts as not listed; the flag is set only once its text has been made.
            const auto [place, fresh] = byPlace.try_emplace(SameFileKey(media, e), Seen{&e, false});
            if (!fresh) {
                onNote(ListedOnceNote(media, e, *place->second.first, place->second.listed).message());
                continue;
            }
        }
        const EntryConversion checked = CheckEntry(media, e, *image, options.machine);
        if (checked.outcome == EntryOutcome::Converted) {
            // Counted before the comparison by bytes, so that copies use up the limit as well.
            work += ProgramBytesOf(*image).size();
            if (work > limit) return overLimit(e);
            // The key is a copy of the program's bytes, since the next entry overwrites the image.
            const auto [copy, fresh] = byBytes.try_emplace(std::string(ProgramBytesOf(*image)), &e);
            if (!fresh) {
                onNote(ListedOnceNote(media, e, *copy->second, true).message());
                continue;
            }
        }
        // ConvertEntry reads and checks the entry again, so the image need not keep anything from
        // the check.
        const EntryConversion c = checked.outcome == EntryOutcome::Converted
                                      ? ConvertEntry(media, e, *image, {options.format, options.indented},
                                                     options.machine)
                                      : checked;
        if (c.outcome != EntryOutcome::Converted) {
            onNote(c.status.message());
            // Once set, the flag stays set. An entry that is merely no BASIC program does not set
            // it.
            result.refused = result.refused || c.outcome == EntryOutcome::Refused;
            continue;
        }
        // The blank line stands between programs only; skipped entries leave `first` as it is.
        std::string text = first ? "" : "\n";
        first = false;
        text += EntryDisplayName(e.name) + "\n";
        const MachineInfo& info = Info(c.machine);
        text += BuildListingText(c.listing, {options.lowerCase, info.glyphs, options.standardCharacters, info.names});
        work += text.size();
        // Tested before the sink is called, so a text that passes the limit is not handed out.
        if (work > limit) return overLimit(e);
        // The place was entered above for this type, so at() finds it.
        if (e.type == FileType::Prg) byPlace.at(SameFileKey(media, e)).listed = true;
        if (!onText(text)) return result;
    }
    return result;
}

}  // namespace listavo
