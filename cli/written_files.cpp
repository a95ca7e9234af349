/*
 * Guards and carries out every write of a run. WrittenFiles remembers the inputs by file identity
 * and the outputs by both path and identity; ResultWriter asks it before writing and records each
 * file after success. Replacements may wait in `pending_` until a commit, so a true from ToFile is
 * not final: Finish has to be called at the end and its answer heeded. Each commit reports its
 * failures under the program they came from, then notes the new identities of the files.
 */
#include "written_files.h"

#include <filesystem>

#include "files/temporaries.h"
#include "image/paths.h"

namespace listavo::cli {

namespace fs = std::filesystem;

WrittenFiles::WrittenFiles(const std::vector<std::string>& inputs) {
    // Inputs that cannot be identified are passed over. When two names lead to one file, the first
    // is kept for the messages.
    for (const std::string& in : inputs) {
        if (const auto id = IdentifyFile(in)) inputs_.emplace(*id, in);
    }
}

namespace {

// One spelling per path: "out/./a.html" and "out/a.html" are one file.
std::string PathKey(const std::string& path) {
    // Purely textual apart from the current folder: links are not resolved, so a file reached
    // through one gets another key and is left to the identity check. If no absolute path can be
    // had, the path as given is normalised.
    std::error_code ec;
    const fs::path absolute = fs::absolute(PathFromUtf8(path), ec);
    return Utf8FromPath((ec ? PathFromUtf8(path) : absolute).lexically_normal());
}

}  // namespace

Status WrittenFiles::AlreadyWritten(const std::string& target, const std::string& input) {
    return Status::Error("not written: " + target + " was already written for " + input +
                         " (both programs have the same name)");
}

Status WrittenFiles::CheckId(const std::string& target, const std::optional<FileId>& id) const {
    if (!id) return Status::Success();  // nothing there yet: neither an input nor written
    if (const auto in = inputs_.find(*id); in != inputs_.end()) {
        return Status::Error("not written: " + target + " is the input file " + in->second);
    }
    // The recorded path is identified again, with the link mode it was written with, because an
    // old number may by now belong to an unrelated file.
    if (const auto w = writtenIds_.find(*id); w != writtenIds_.end() && IdentifyFile(w->second.path, w->second.links) == id) {
        return AlreadyWritten(target, w->second.input);
    }
    return Status::Success();
}

Status WrittenFiles::Check(const std::string& target, Links links) const {
    // The path is asked first, as it needs no look at the disk and holds even while the file's
    // identity is about to change.
    if (const auto w = writtenPaths_.find(PathKey(target)); w != writtenPaths_.end()) {
        return AlreadyWritten(target, w->second);
    }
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
    writtenPaths_.emplace(PathKey(target), input);
    // insert_or_assign, not emplace: when a number is used again, the newest file must displace
    // the stale record.
    if (const auto id = IdentifyFile(target, links)) writtenIds_.insert_or_assign(*id, Written{target, input, links});
}

void WrittenFiles::Refresh(const std::string& target, Links links) {
    const auto w = writtenPaths_.find(PathKey(target));
    if (w == writtenPaths_.end()) return;
    if (const auto id = IdentifyFile(target, links)) writtenIds_.insert_or_assign(*id, Written{target, w->second, links});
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
    // After the first failed write the remaining pieces are dropped, though the source still runs
    // to its end.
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
    // The order matters: the check comes before anything touches the disk, and a full queue is
    // committed before this file can join it. Only a successful write is recorded, so a refused
    // target stays free for a later program.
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
    sourceOf_.insert_or_assign(target, Source{source, links});
    return true;
}

void ResultWriter::Commit() {
    const std::vector<CommitFailure> failures = pending_.Commit();
    for (const CommitFailure& f : failures) {
        const auto source = sourceOf_.find(f.path);
        // A path without a record is still reported, just without a program's name in front.
        Refuse(source != sourceOf_.end() ? source->second.input : std::string(), f.status);
    }
    // Stays set for the rest of the run, so Finish also answers for commits that ToFile made
    // midway.
    if (!failures.empty()) commitFailed_ = true;
    // Must follow the commit, since only then do the paths name their new files, and precede the
    // clear, which drops the list being walked.
    for (const auto& [path, source] : sourceOf_) written_.Refresh(path, source.links);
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
    const std::string wantedKey = key(wanted);
    if (siteFolders_.insert(wantedKey).second) return wanted;
    // Numbering starts at 2 and goes on where the last call stopped: three requests for "a" give
    // a, a_2 and a_3. The loop steps over a number whose folder was already taken, say by an image
    // itself called a_2.
    int& n = nextSiteNumber_.try_emplace(wantedKey, 2).first->second;
    std::string folder;
    do {
        folder = wanted + "_" + std::to_string(n++);
    } while (!siteFolders_.insert(key(folder)).second);
    return folder;
}

}  // namespace listavo::cli
