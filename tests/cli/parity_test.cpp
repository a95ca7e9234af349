// The face parity scenarios through the converter: the choices as flags, each
// file converted in turn (the converter keeps nothing between runs), and the
// output of the last one taken printed as the layer writes it to a file; an
// image's program after a line naming it.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "parity.h"

namespace {

using namespace listavo;

class ParityTest : public testprg::TempDirTest {};

TEST_F(ParityTest, EveryScenarioEndsWhereTheLayerDoes) {
    parity::WriteFiles(dir_);
    for (const parity::Scenario& s : parity::Scenarios()) {
        SCOPED_TRACE(s.name);
        const Options options = parity::FinalOptions(s);
        std::string flags = "--machine " + s.machine + " --" + std::string(OutputFor(s.output).flag);
        for (const OptionRow& row : kOptionTable)
            if (!row.flag.empty()) flags += std::string(options.*row.member ? " --" : " --no-") + std::string(row.flag);
        const parity::Result expected = parity::Expect(s, dir_, false);
        std::vector<Code> codes;
        std::string output;
        for (std::size_t i = 0; i < s.files.size(); ++i) {
            const clitest::CliRun run = clitest::RunCli(dir_, flags + " -o - " + s.files[i]);
            // Its message is the layer's words for the code expected.
            if (run.status == 0) {
                codes.push_back(Code::None);
                output = run.out;
            } else {
                EXPECT_NE(run.err.find(expected.messages.at(i)), std::string::npos) << run.err;
                codes.push_back(expected.codes.at(i));
            }
        }
        EXPECT_EQ(parity::CodesText(codes), parity::CodesText(expected.codes));
        EXPECT_EQ(output, (expected.shownFromImage ? expected.shownName + "\n" : "") + expected.output);
    }
}

}  // namespace
