// Pictures and snippets of large programs: the largest real program of the
// corpus (when it is there) and the largest program a .prg can hold.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "chain/line_chain.h"
#include "embedded_assets.h"
#include "listing/listing.h"
#include "page/html_page.h"
#include "page/html_snippet.h"
#include "picture/picture.h"
#include "picture/zlib_deflate.h"
#include "test_programs.h"

namespace {

using namespace listavo;

struct Converted {
    Listing listing;
    int numberWidth = 0;
};

Converted Convert(const std::vector<std::uint8_t>& prg) {
    ProgramImage image;
    FillFromBuffer(image, prg);
    const int width = ChkPrg(image).numberWidth;
    return {ProcessPrg(image, width, {true, true}).listing, width};
}

// The largest real program we keep, or nothing without the corpus.
std::vector<std::uint8_t> LargestRealProgram() {
    std::ifstream in(std::filesystem::path(LISTAVO_CORPUS_DIR) / "c64" / "sb-dumper-ii.prg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Picture(benchmark::State& state, const std::vector<std::uint8_t>& prg, bool svg) {
    if (prg.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    // From the program's bytes, as the command line makes it.
    const Options options;
    const CharacterSet set = CharacterSet::FromBytes(assets::GlyphBitmaps());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Converted c = Convert(prg);
        const CellGrid grid = LayOutCells(c.listing, options, c.numberWidth);
        const std::string out = svg ? BuildSVG(grid, set, {2, false}) : *BuildPNG(grid, set, {2, false}, *MakeZlibDeflater());
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["program_bytes"] = static_cast<double>(prg.size());
    state.counters["picture_bytes"] = static_cast<double>(bytes);
}

void BM_PngOfLargestRealProgram(benchmark::State& state) { Picture(state, LargestRealProgram(), false); }
void BM_SvgOfLargestRealProgram(benchmark::State& state) { Picture(state, LargestRealProgram(), true); }
void BM_PngOfLargestPossibleProgram(benchmark::State& state) {
    Picture(state, testprg::LargestDenseProgram(), false);
}
BENCHMARK(BM_PngOfLargestRealProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgOfLargestRealProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngOfLargestPossibleProgram)->Unit(benchmark::kMillisecond);

// A snippet against the page it stands for, from the same listing.
void BM_PageText(benchmark::State& state) {
    const Converted c = Convert(testprg::LargestDenseProgram());
    for (auto _ : state) {
        std::string page = BuildHTMLPageText(c.listing, "BIG", Options{}, c.numberWidth, 2);
        benchmark::DoNotOptimize(page.data());
    }
}
void BM_SnippetText(benchmark::State& state) {
    const Converted c = Convert(testprg::LargestDenseProgram());
    for (auto _ : state) {
        std::string snippet = BuildHTMLSnippet(c.listing, "BIG", Options{}, c.numberWidth, 2);
        benchmark::DoNotOptimize(snippet.data());
    }
}
BENCHMARK(BM_PageText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnippetText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
