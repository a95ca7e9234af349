// The browser's way into the core: plain C functions that web/api.js wraps
// as Listavo.convert. One call converts one program held in memory.

#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "chain/line_chain.h"
#include "charmap/petscii.h"
#include "embedded_assets.h"
#include "image/paths.h"
#include "image/program_bytes.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "listing/listing_text.h"
#include "machine/machine.h"
#include "options.h"
#include "page/html_page.h"
#include "product.h"

namespace {

using namespace listavo;

// The options the binding has, numbered as listavo_convert's mask bits.
constexpr auto kScriptOptions = [] {
    std::array<const OptionName*, kOptionNames.size()> out{};
    std::size_t n = 0;
    for (const OptionName& o : kOptionNames) {
        if (!o.script.empty()) out[n++] = &o;
    }
    return std::pair{out, n};
}();
constexpr int kOptionNameCount = static_cast<int>(kScriptOptions.second);

enum Text { kMessage, kPage, kListing };

struct Conversion {
    bool ok = false;
    MessageKind kind = MessageKind::Error;
    std::string texts[3];
    int numberWidth = 0;
    Machine machine = Machine::Plus4;  // the one listed with
};

enum Part : std::uint32_t { kPagePart = 1, kListingPart = 2 };

void Convert(Conversion& c, std::span<const std::uint8_t> file, std::string_view name, const Options& o,
             std::uint32_t parts) {
    const auto refuse = [&c](const Status& s) {
        c.kind = s.message().kind;
        c.texts[kMessage] = s.message().text;
    };
    // The image is too large for the stack of a WebAssembly module.
    auto image = std::make_unique<ProgramImage>();
    if (Status s = ReadPrgBytes(*image, file); !s) return refuse(s);
    const Machine machine = ResolveMachine(o.machine, *image);
    if (Status s = CheckMachineSize(*image, machine); !s) return refuse(s);
    const ChainCheck chain = ChkPrg(*image);
    if (!chain.status) return refuse(chain.status);
    ListingBuild build = ProcessPrg(*image, chain.numberWidth, {o.format, o.indented, Info(machine).dialect});
    if (!build.status) return refuse(build.status);
    c.ok = true;
    c.numberWidth = chain.numberWidth;
    c.machine = machine;
    if (parts & kPagePart) {
        c.texts[kPage] = BuildHTMLPageText(build.listing, PageProgramName(FileNameWithoutExtension(std::string(name)), machine), o,
                                           chain.numberWidth, o.scale(), assets::WebFont());
    }
    if (parts & kListingPart) c.texts[kListing] = BuildListingText(build.listing, o.lowerCase);
}

}  // namespace

extern "C" {

// Options start from their defaults; bit i of `given` says that option i of
// kScriptOptions is set, to bit i of `values`. `machine` is an index of
// Machines() (0: automatic). `parts`: 1 the page, 2 the listing text, 3 both;
// most callers want only the page, the larger by far.
EMSCRIPTEN_KEEPALIVE Conversion* listavo_convert(const std::uint8_t* bytes, std::uint32_t size, const char* name,
                                                 std::uint32_t nameSize, std::uint32_t given, std::uint32_t values,
                                                 std::uint32_t machine, std::uint32_t parts) {
    Options o;
    for (int i = 0; i < kOptionNameCount; ++i) {
        if (given & (1u << i)) o.*kScriptOptions.first[static_cast<std::size_t>(i)]->member = (values >> i) & 1u;
    }
    if (machine < Machines().size()) o.machine = Machines()[machine].machine;
    auto c = std::make_unique<Conversion>();
    Convert(*c, {bytes, size}, {name, nameSize}, o, parts);
    return c.release();
}

EMSCRIPTEN_KEEPALIVE void listavo_free(Conversion* c) { std::unique_ptr<Conversion> owned(c); }
EMSCRIPTEN_KEEPALIVE int listavo_ok(const Conversion* c) { return c->ok; }
EMSCRIPTEN_KEEPALIVE int listavo_is_error(const Conversion* c) { return c->kind == MessageKind::Error; }
EMSCRIPTEN_KEEPALIVE int listavo_number_width(const Conversion* c) { return c->numberWidth; }
// The index in Machines() of the machine the program was listed as.
EMSCRIPTEN_KEEPALIVE int listavo_machine(const Conversion* c) { return static_cast<int>(c->machine); }
// which: 0 message, 1 page, 2 listing; UTF-8, not zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* listavo_text(const Conversion* c, int which) { return c->texts[which].data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_text_size(const Conversion* c, int which) {
    return static_cast<std::uint32_t>(c->texts[which].size());
}

EMSCRIPTEN_KEEPALIVE int listavo_option_count() { return kOptionNameCount; }
EMSCRIPTEN_KEEPALIVE const char* listavo_option_name(int i) {
    return kScriptOptions.first[static_cast<std::size_t>(i)]->script.data();
}
EMSCRIPTEN_KEEPALIVE int listavo_option_default(int i) {
    return Options{}.*kScriptOptions.first[static_cast<std::size_t>(i)]->member;
}
// The machine choice: its name in the options object, and its values.
EMSCRIPTEN_KEEPALIVE const char* listavo_machine_option() { return kMachineOptionName.script.data(); }
EMSCRIPTEN_KEEPALIVE int listavo_machine_count() { return static_cast<int>(Machines().size()); }
EMSCRIPTEN_KEEPALIVE const char* listavo_machine_key(int i) { return Machines()[static_cast<std::size_t>(i)].key.data(); }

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
