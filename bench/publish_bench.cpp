// A full 1581 disk of BASIC programs published: from the image's bytes to
// every page's text and the index page.
#include <benchmark/benchmark.h>

#include "media/entry_names.h"
#include "media/media_image.h"
#include "media/publish.h"
#include "media_writer.h"
#include "test_programs.h"

namespace {

using namespace listavo;

// 3,160 blocks, every free block of the disk: thirteen of the largest
// programs (239 blocks each) and one of 53 blocks.
testprg::Bytes FullD81() {
    testprg::DiskWriter w(testprg::DiskWriter::Kind::D81, "FULL DISK");
    const testprg::Bytes big = testprg::LargestDenseProgram();
    for (int i = 0; i < 13; ++i) w.AddFile("PROGRAM " + std::to_string(i), big);
    std::vector<testprg::Line> lines;
    for (unsigned n = 0; n < 535; ++n) lines.push_back({n, testprg::Hex("99 22 93 1C 48 45 4C 4C 4F 12 A6 B0 DE FF 22 3A 89 31 30 30")});
    w.AddFile("SMALL", testprg::Program(lines));
    return w.bytes();
}

void BM_PublishFullD81(benchmark::State& state) {
    const testprg::Bytes bytes = FullD81();
    const Options options;
    std::size_t siteBytes = 0, pages = 0;
    const Media media{*DetectMedia(bytes, "full.d81"), "full.d81", bytes};
    for (auto _ : state) {
        siteBytes = 0;
        const Site site = BuildSite(media, options, {}, [&siteBytes](const SitePage& p) {
            siteBytes += p.text.size();
            benchmark::DoNotOptimize(p.text.data());
        });
        siteBytes += site.indexText.size();
        pages = site.pageFiles.size();
        benchmark::DoNotOptimize(site.indexText.data());
    }
    unsigned blocks = 0;
    for (const DirEntry& e : ReadDirectory(media).entries) blocks += e.blocks;
    state.counters["blocks"] = blocks;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["site_bytes"] = static_cast<double>(siteBytes);
}
BENCHMARK(BM_PublishFullD81)->Unit(benchmark::kMillisecond);

// Page names for a directory whose entries all carry one name.
void BM_NameEqualEntries(benchmark::State& state) {
    for (auto _ : state) {
        PageNamer namer;
        for (int i = 0; i < 10912; ++i) benchmark::DoNotOptimize(namer.Take("HELLO"));
    }
}
BENCHMARK(BM_NameEqualEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
