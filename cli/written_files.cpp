#include "written_files.h"

#include <filesystem>

#include "files/temporaries.h"
#include "image/paths.h"

namespace listavo::cli {

namespace fs = std::filesystem;

WrittenFiles::WrittenFiles(const std::vector<std::string>& inputs) {
    for (const std::string& in : inputs) {
        if (const auto id = IdentifyFile(in)) inputs_.emplace(*id, in);
    }
}

Status WrittenFiles::CheckId(const std::string& target, const std::optional<FileId>& id) const {
    if (!id) return Status::Success();  // nothing there yet: neither an input nor written
    if (const auto in = inputs_.find(*id); in != inputs_.end()) {
        return Status::Error("not written: " + target + " is the input file " + in->second);
    }
    if (const auto w = written_.find(*id); w != written_.end()) {
        return Status::Error("not written: " + target + " was already written for " + w->second +
                             " (both programs have the same name)");
    }
    return Status::Success();
}

Status WrittenFiles::Check(const std::string& target, Links links) const {
    return CheckId(target, IdentifyFile(target, links));
}

Status WrittenFiles::CheckStandardOutput() {
    // Where standard output goes does not change during a run.
    if (!stdoutChecked_) {
        stdoutStatus_ = CheckId("/dev/stdout", IdentifyStandardOutput());
        stdoutChecked_ = true;
    }
    return stdoutStatus_;
}

void WrittenFiles::Add(const std::string& target, const std::string& input, Links links) {
    if (const auto id = IdentifyFile(target, links)) written_.emplace(*id, input);
}

bool ResultWriter::ToStandardOutput(const std::string& source, std::string_view bytes) {
    return ToStandardOutput(source, WholeBytes(bytes));
}

bool ResultWriter::ToStandardOutput(const std::string& source, const ByteSource& bytes) {
    // Standard output redirected onto a program (">> a.prg") would damage it.
    if (Status s = written_.CheckStandardOutput(); !s) {
        Refuse(source, s);
        return false;
    }
    bool ok = true;
    bytes([this, &ok](std::string_view piece) { ok = ok && out_.Write(piece); });
    return ok;
}

void ResultWriter::Clean(const std::string& target) {
    const fs::path folder = PathFromUtf8(target).parent_path();
    if (cleanedFolders_.insert(Utf8FromPath(folder)).second) RemoveStaleTemporaries(folder);
}

bool ResultWriter::ToFile(const std::string& source, const std::string& target, std::string_view bytes,
                          Links links) {
    return ToFile(source, target, WholeBytes(bytes), links);
}

bool ResultWriter::ToFile(const std::string& source, const std::string& target, const ByteSource& bytes,
                          Links links) {
    Status s = written_.Check(target, links);
    if (s) {
        Clean(target);
        if (pending_.Full()) Commit();
        s = ReplaceWholeFile(target, bytes, FileSteps::System(), links, &pending_);
    }
    if (!s) {
        Refuse(source, s);
        return false;
    }
    written_.Add(target, source, links);
    sourceOf_.insert_or_assign(target, source);
    return true;
}

void ResultWriter::Commit() {
    const std::vector<CommitFailure> failures = pending_.Commit();
    for (const CommitFailure& f : failures) {
        const auto source = sourceOf_.find(f.path);
        Refuse(source != sourceOf_.end() ? source->second : std::string(), f.status);
    }
    if (!failures.empty()) commitFailed_ = true;
    sourceOf_.clear();
}

bool ResultWriter::Finish() {
    Commit();
    return !commitFailed_;
}

void ResultWriter::Refuse(const std::string& source, const Status& status) {
    PrintMessage(source.empty() ? status.message().text : source + ": " + status.message().text);
}

std::string ResultWriter::TakeSiteFolder(const std::string& wanted) {
    const auto key = [](const std::string& folder) {
        std::error_code ec;
        fs::path p = fs::absolute(PathFromUtf8(folder), ec).lexically_normal();
        if (!p.has_filename()) p = p.parent_path();  // "out/" is "out"
        return Utf8FromPath(p);
    };
    std::string folder = wanted;
    for (int n = 2; !siteFolders_.insert(key(folder)).second; ++n) folder = wanted + "_" + std::to_string(n);
    return folder;
}

}  // namespace listavo::cli
