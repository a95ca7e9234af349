#pragma once
// The files one run writes, so that no output lands on a program the run
// reads, nor on a file it wrote earlier for another program.

#include <string>
#include <vector>

#include <string_view>

#include "output.h"
#include "status.h"

namespace listavo::cli {

class WrittenFiles {
public:
    // An error when `target` is one of `inputs` (also through a link or under
    // another name) or was already written in this run.
    Status Check(const std::string& target, const std::vector<std::string>& inputs) const;

    void Add(const std::string& target, const std::string& input);

private:
    struct Entry {
        std::string target, input;
    };
    std::vector<Entry> entries_;
};

// Where one run's results go: standard output, every write checked, or files
// that never land on one of the run's inputs nor on a file written earlier in
// the run. Each refusal is printed, naming the input it was for.
class ResultWriter {
public:
    ResultWriter(StandardOutput& out, const std::vector<std::string>& inputs) : out_(out), inputs_(inputs) {}

    bool ToStandardOutput(const std::string& source, std::string_view bytes);
    bool ToFile(const std::string& source, const std::string& target, std::string_view bytes);
    // A refusal found before anything was written, printed the same way.
    void Refuse(const std::string& source, const Status& status);

private:
    StandardOutput& out_;
    const std::vector<std::string>& inputs_;
    WrittenFiles written_;
};

}  // namespace listavo::cli
