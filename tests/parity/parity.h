#pragma once
// The face parity scenarios: read from the compiled-in table, their files
// written into a folder, and what the core's layer ends with for each. A
// face's driver runs a scenario through the face's own controls and compares
// its codes and bytes with Expect's.

#include <filesystem>
#include <string>
#include <vector>

#include "convert/outputs.h"
#include "options.h"
#include "status.h"

namespace parity {

struct Step {
    const listavo::OptionRow* option;
    bool on;
};

struct Scenario {
    std::string name;
    std::vector<std::string> files;  // opened in turn
    std::string machine;             // the choice's key
    std::vector<Step> steps;
    listavo::OutputKind output;
};

std::vector<Scenario> Scenarios();

// Writes every file the scenarios open into `dir`.
void WriteFiles(const std::filesystem::path& dir);

// The options a face ends with: the defaults, the machine chosen and each step.
listavo::Options FinalOptions(const Scenario& s);

struct Result {
    std::vector<listavo::Code> codes;  // one per file opened
    std::vector<std::string> messages;  // the words for each code, as the layer gives them
    std::string output;                // the output of the program shown at the end; empty for none
    std::string shownName;             // that program's name
    bool shownFromImage = false;       // an image's entry (a P00-family file is an image of one)
};

// What the layer ends with for `s`, the files read from `dir`; the output as
// a window copies it (carrying its font), or as a file written.
Result Expect(const Scenario& s, const std::filesystem::path& dir, bool forClipboard = true);

// "none, not-basic"
std::string CodesText(const std::vector<listavo::Code>& codes);

}  // namespace parity
