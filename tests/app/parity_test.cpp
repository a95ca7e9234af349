// The face parity scenarios through the Qt window's own controls: the Open
// dialog, the Machine box, the option boxes and the Edit menu's Copy commands.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include "app_fixture.h"
#include "main/text_actions.h"
#include "parity.h"
#include "preview_rows.h"

namespace apptest {
namespace {

class ParityTest : public AppTest {};

TEST_F(ParityTest, EveryScenarioEndsWhereTheLayerDoes) {
    const std::filesystem::path files = Path(QStringLiteral("files")).toStdString();
    parity::WriteFiles(files);
    for (const parity::Scenario& s : parity::Scenarios()) {
        SCOPED_TRACE(s.name);
        QFile::remove(IniPath());  // each scenario starts from the defaults
        auto form = StartedForm();
        const int machine = form->machineBox->findData(int(*listavo::MachineForKey(s.machine)));
        ASSERT_GE(machine, 0);
        form->machineBox->setCurrentIndex(machine);
        emit form->machineBox->activated(machine);
        std::vector<listavo::Code> codes;
        for (const std::string& file : s.files) {
            dialogAnswers.push_back(QString::fromStdString((files / file).string()));
            form->OpenPrg->trigger();
            QApplication::processEvents();
            codes.push_back(form->Logic().LastLoadCode());
        }
        for (const parity::Step& step : s.steps) {
            QCheckBox* box = form->BoxOf(step.option->member);
            if (box->isChecked() != step.on) box->click();
            QApplication::processEvents();
        }
        // The preview shows the layer's lines for the program and options shown.
        const listavo::window::PreviewStyler styler(form->Logic().CurrentPreviewSettings(), &form->CurrentListing());
        QStringList lines;
        for (std::size_t i = 0; i < form->CurrentListing().size(); ++i)
            lines << QString::fromStdU16String(styler.Line(form->CurrentListing()[i], i).text);
        EXPECT_EQ(PreviewLines(*form), lines);
        clipboard.clear();
        form->textActions->CopyAction(s.output)->trigger();
        const parity::Result expected = parity::Expect(s, files);
        EXPECT_EQ(parity::CodesText(codes), parity::CodesText(expected.codes));
        ASSERT_EQ(clipboard.size(), 1u);
        EXPECT_EQ(clipboard[0].toStdString(), expected.output);
        form.reset();
    }
}

}  // namespace
}  // namespace apptest
