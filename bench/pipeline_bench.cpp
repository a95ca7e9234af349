// Full conversion of the largest program a .prg file can hold.
#include <benchmark/benchmark.h>

#include "chain/line_chain.h"
#include "listing/listing.h"
#include "page/html_page.h"
#include "page/page_file.h"
#include "test_programs.h"

namespace {

using namespace listavo;

// Times the whole path from bytes to page text; only making the program and the options stays
// outside the loop. ChkPrg must run before ProcessPrg, because the number width it returns is used
// for both the listing and the page.
void BM_FullPipeline(benchmark::State& state) {
    const std::vector<std::uint8_t> prg = testprg::LargestDenseProgram();
    const Options options;
    std::size_t pageBytes = 0;
    for (auto _ : state) {
        ProgramImage image;
        FillFromBuffer(image, prg);
        const ChainCheck chain = ChkPrg(image);
        ListingBuild build = ProcessPrg(image, chain.numberWidth, {options.format, options.indented});
        std::string bytes = BuildHTMLPageText(build.listing, "BIG", options, chain.numberWidth, options.scale());
        pageBytes = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["program_bytes"] = static_cast<double>(prg.size());
    state.counters["page_bytes"] = static_cast<double>(pageBytes);
}
BENCHMARK(BM_FullPipeline)->Unit(benchmark::kMicrosecond);

// The stages on their own, to see where the time goes.
void BM_ListingOnly(benchmark::State& state) {
    // Loading and the chain check happen once, before the timed loop, and every iteration builds
    // its listing from this same image.
    ProgramImage image;
    FillFromBuffer(image, testprg::LargestDenseProgram());
    const int width = ChkPrg(image).numberWidth;
    for (auto _ : state) {
        ListingBuild build = ProcessPrg(image, width, {true, true});
        benchmark::DoNotOptimize(build.listing.data());
    }
}
BENCHMARK(BM_ListingOnly)->Unit(benchmark::kMicrosecond);

void BM_PageOnly(benchmark::State& state) {
    ProgramImage image;
    FillFromBuffer(image, testprg::LargestDenseProgram());
    const int width = ChkPrg(image).numberWidth;
    // The listing is kept as an object of its own, so it outlives the temporary build result and
    // each iteration times the page text alone.
    const Listing listing = ProcessPrg(image, width, {true, true}).listing;
    const Options options;
    for (auto _ : state) {
        std::string page = BuildHTMLPageText(listing, "BIG", options, width, options.scale());
        // Marks the text as used, so that the compiler cannot drop the work being measured.
        benchmark::DoNotOptimize(page.data());
    }
}
BENCHMARK(BM_PageOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
