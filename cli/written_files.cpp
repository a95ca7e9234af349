#include "written_files.h"

#include "files/safe_write.h"

namespace listavo::cli {

Status WrittenFiles::Check(const std::string& target, const std::vector<std::string>& inputs) const {
    for (const std::string& in : inputs) {
        if (IsSameFile(target, in)) return Status::Error("not written: " + target + " is the input file " + in);
    }
    for (const Entry& e : entries_) {
        if (e.target == target || IsSameFile(e.target, target)) {
            return Status::Error("not written: " + target + " was already written for " + e.input +
                                 " (both programs have the same name)");
        }
    }
    return Status::Success();
}

void WrittenFiles::Add(const std::string& target, const std::string& input) { entries_.push_back({target, input}); }

}  // namespace listavo::cli
