#pragma once
// The files one run writes, so that no output lands on a program the run
// reads, nor on a file it wrote earlier for another program.

#include <string>
#include <vector>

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

}  // namespace listavo::cli
