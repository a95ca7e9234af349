#include "written_files.h"

#include "files/safe_write.h"
#include "page/page_file.h"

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

bool ResultWriter::ToStandardOutput(const std::string& source, std::string_view bytes) {
    // Standard output redirected onto a program (">> a.prg") would damage it.
    if (Status s = written_.Check("/dev/stdout", inputs_); !s) {
        Refuse(source, s);
        return false;
    }
    return out_.Write(bytes);
}

bool ResultWriter::ToFile(const std::string& source, const std::string& target, std::string_view bytes) {
    Status s = written_.Check(target, inputs_);
    if (s) s = WriteFileBytes(target, bytes);
    if (!s) {
        Refuse(source, s);
        return false;
    }
    written_.Add(target, source);
    return true;
}

void ResultWriter::Refuse(const std::string& source, const Status& status) {
    PrintMessage(source.empty() ? status.message().text : source + ": " + status.message().text);
}

}  // namespace listavo::cli
