// The preview on the largest programs a file may hold and on the largest
// real one, in a window drawn offscreen: the fill alone, and what the user
// waits for after an option change: the rebuild plus laying out and painting
// the visible part. The rest of the preview is brought up to date while the
// window is idle: that time is reported beside it (fill_ms), not in it.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "main/form1.h"
#include "test_programs.h"

namespace {

using listavo::app::TForm1;

enum Shape { kDense, kLongSpanLines, kManyShortLines, kLargestReal };

// The largest real program we keep, or nothing without the corpus.
testprg::Bytes LargestRealProgram() {
    std::ifstream in(std::filesystem::path(LISTAVO_CORPUS_DIR) / "c64" / "sb-dumper-ii.prg", std::ios::binary);
    return testprg::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

testprg::Bytes ProgramOf(Shape shape) {
    switch (shape) {
        case kDense: return testprg::LargestDenseProgram();
        case kLongSpanLines: return testprg::LongSpanDenseLines();
        case kManyShortLines: return testprg::ManyShortLines();
        case kLargestReal: return LargestRealProgram();
    }
    return {};
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;

    explicit Window(Shape shape) {
        const testprg::Bytes prg = ProgramOf(shape);
        if (prg.empty()) throw std::runtime_error("no program (is the corpus there?)");
        const QString path = dir.filePath(QStringLiteral("largest.prg"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the program");
        f.write(reinterpret_cast<const char*>(prg.data()), qsizetype(prg.size()));
        f.close();
        listavo::app::Platform quiet;
        quiet.runFileDialog = [](QWidget*, const listavo::app::FileDialog&) { return std::optional<QString>(); };
        quiet.openUrl = [](const QUrl&) {};
        quiet.showModal = [](QDialog&) {};
        form = std::make_unique<TForm1>(quiet, QStringList{path}, dir.filePath(QStringLiteral("listavo.ini")));
        form->resize(1008, 700);
        form->show();
        form->FormActivate();
        QApplication::processEvents();
        if (!form->ProgramLoaded()) throw std::runtime_error("the program did not load");
    }
};

// Closed before the application object goes.
std::map<Shape, std::unique_ptr<Window>>& Windows() {
    static std::map<Shape, std::unique_ptr<Window>> windows;
    return windows;
}

Window& TheWindow(Shape shape) {
    auto& w = Windows()[shape];
    if (!w) w = std::make_unique<Window>(shape);
    return *w;
}

// Until the preview has brought every paragraph up to date.
void Settle(TForm1& form) {
    while (form.PreviewFilling()) QApplication::processEvents();
    QApplication::processEvents();
}

void BM_MemoLst(benchmark::State& state) {
    TForm1& form = *TheWindow(kDense).form;
    form.BoxOf(&listavo::Options::lineBreak)->setChecked(state.range(0) != 0);
    Settle(form);
    for (auto _ : state) {
        // Emptied first, so that the fill is a whole one, as after a load:
        // the same program again is otherwise brought up to date in place.
        state.PauseTiming();
        form.Memo1->clear();
        state.ResumeTiming();
        form.MemoLst();
    }
    state.counters["lines"] = double(form.CurrentListing().size());
    state.counters["chars"] = double(form.Memo1->document()->characterCount());
}
BENCHMARK(BM_MemoLst)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMillisecond);

// The fill plus the geometry of the whole text (the scroll bar's range).
void BM_MemoLstAndLayout(benchmark::State& state) {
    TForm1& form = *TheWindow(kDense).form;
    form.BoxOf(&listavo::Options::lineBreak)->setChecked(true);
    Settle(form);
    for (auto _ : state) {
        state.PauseTiming();
        form.Memo1->clear();
        state.ResumeTiming();
        form.MemoLst();
        benchmark::DoNotOptimize(form.Memo1->document()->documentLayout()->documentSize());
    }
}
BENCHMARK(BM_MemoLstAndLayout)->Unit(benchmark::kMillisecond);

// From the click on a box to the settled screen: the box toggles, the window
// rebuilds what the option needs, and the visible part of the preview is laid
// out and painted. Each iteration is one click; the box flips back and forth.
QCheckBox* Box(TForm1& form, int which) {
    QCheckBox* boxes[] = {form.BoxOf(&listavo::Options::lineBreak),   form.BoxOf(&listavo::Options::dblSize), form.BoxOf(&listavo::Options::format),
                          form.BoxOf(&listavo::Options::indented), form.BoxOf(&listavo::Options::lineSpacing), form.BoxOf(&listavo::Options::links),
                          form.BoxOf(&listavo::Options::lowerCase),   form.BoxOf(&listavo::Options::syntaxHighlighting),  form.BoxOf(&listavo::Options::xref)};
    return boxes[which];
}

void BM_OptionChangeToScreen(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    if (shape == kLargestReal && LargestRealProgram().empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    TForm1& form = *TheWindow(shape).form;
    // Every run starts from the default options, whatever earlier runs left.
    const listavo::Options defaults;
    form.BoxOf(&listavo::Options::lineBreak)->setChecked(defaults.lineBreak);
    form.BoxOf(&listavo::Options::dblSize)->setChecked(defaults.dblSize);
    form.BoxOf(&listavo::Options::format)->setChecked(defaults.format);
    form.BoxOf(&listavo::Options::indented)->setChecked(defaults.indented);
    form.BoxOf(&listavo::Options::lineSpacing)->setChecked(defaults.lineSpacing);
    form.BoxOf(&listavo::Options::links)->setChecked(defaults.links);
    form.BoxOf(&listavo::Options::lowerCase)->setChecked(defaults.lowerCase);
    form.BoxOf(&listavo::Options::syntaxHighlighting)->setChecked(defaults.syntaxHighlighting);
    form.BoxOf(&listavo::Options::xref)->setChecked(defaults.xref);
    Settle(form);
    QCheckBox* box = Box(form, int(state.range(1)));
    const bool scrolled = state.range(2) != 0;  // the middle line at the top, which must stay there
    form.Memo1->ShowAtTop({scrolled ? int(form.CurrentListing().size() / 2) : 0, 0});
    state.SetLabel(box->objectName().toStdString() + (scrolled ? " scrolled" : ""));
    double fillMs = 0;
    for (auto _ : state) {
        box->toggle();
        // What the change posted (layout requests), then the frame; the
        // idle turns that follow are not the user's wait.
        QCoreApplication::sendPostedEvents();
        form.Memo1->viewport()->repaint();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        Settle(form);
        fillMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(form.CurrentListing().size());
    state.counters["fill_ms"] = benchmark::Counter(fillMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OptionChangeToScreen)
    ->ArgsProduct({{kLongSpanLines, kManyShortLines, kLargestReal}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}})
    ->ArgNames({"shape", "box", "scrolled"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Windows().clear();
    return 0;
}
