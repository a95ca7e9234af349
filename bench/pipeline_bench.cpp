// Full conversion of the largest program a .prg file can hold.
#include <benchmark/benchmark.h>

#include "chain/line_chain.h"
#include "listing/listing.h"
#include "page/html_page.h"
#include "page/page_file.h"
#include "test_programs.h"

namespace {

using namespace listavo;

void BM_FullPipeline(benchmark::State& state) {
    const std::vector<std::uint8_t> prg = testprg::LargestDenseProgram();
    const Options options;
    std::size_t pageBytes = 0;
    for (auto _ : state) {
        ProgramImage image;
        FillFromBuffer(image, prg);
        const ChainCheck chain = ChkPrg(image);
        ListingBuild build = ProcessPrg(image, chain.numberWidth, {options.format, options.indented});
        PageLines page = BuildHTMLPage(build.listing, "BIG", options, chain.numberWidth, options.scale());
        std::string bytes = JoinPageLines(page);
        pageBytes = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["program_bytes"] = static_cast<double>(prg.size());
    state.counters["page_bytes"] = static_cast<double>(pageBytes);
}
BENCHMARK(BM_FullPipeline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
