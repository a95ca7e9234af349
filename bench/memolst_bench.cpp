// MemoLst on the largest program a file may hold (60671 bytes of dense lines
// with strings, remarks and jumps), in a window drawn offscreen.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include "main/form1.h"
#include "test_programs.h"

namespace {

using listavo::app::TForm1;

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;

    Window() {
        const testprg::Bytes prg = testprg::LargestDenseProgram();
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
        form->show();
        form->FormActivate();
        if (!form->ProgramLoaded()) throw std::runtime_error("the program did not load");
    }
};

Window& TheWindow() {
    static Window w;
    return w;
}

void BM_MemoLst(benchmark::State& state) {
    TForm1& form = *TheWindow().form;
    form.breakChkBox->setChecked(state.range(0) != 0);
    for (auto _ : state) form.MemoLst();
    state.counters["lines"] = double(form.CurrentListing().size());
    state.counters["chars"] = double(form.Memo1->document()->characterCount());
}
BENCHMARK(BM_MemoLst)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMillisecond);

// What the user waits for: the fill plus laying the whole text out.
void BM_MemoLstAndLayout(benchmark::State& state) {
    TForm1& form = *TheWindow().form;
    form.breakChkBox->setChecked(true);
    for (auto _ : state) {
        form.MemoLst();
        benchmark::DoNotOptimize(form.Memo1->document()->documentLayout()->documentSize());
    }
}
BENCHMARK(BM_MemoLstAndLayout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheWindow().form.reset();
    return 0;
}
