#pragma once
// The files one run writes, so that no output lands on a program the run
// reads, nor on a file it wrote earlier for another program.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "files/safe_write.h"
#include "output.h"
#include "status.h"

namespace listavo::cli {

// Files are told apart by the paths the run wrote, and by their identity
// for other names of one file; every check costs a few look-ups however many
// files the run writes.
class WrittenFiles {
public:
    explicit WrittenFiles(const std::vector<std::string>& inputs);

    // An error when `target` is one of the inputs (also through a link or under
    // another name) or was already written in this run.
    Status Check(const std::string& target, Links links) const;
    // The same for standard output, redirected onto a file.
    Status CheckStandardOutput();

    void Add(const std::string& target, const std::string& input, Links links);
    // After a replacement took its place the path names a new file: its
    // identity is noted again.
    void Refresh(const std::string& target, Links links);

private:
    struct Written {
        std::string path, input;
        Links links;
    };
    Status CheckId(const std::string& target, const std::optional<FileId>& id) const;
    static Status AlreadyWritten(const std::string& target, const std::string& input);

    std::unordered_map<FileId, std::string, FileIdHash> inputs_;  // to the input's path
    // By the path as written, whatever file it names now: a replacement that
    // waits for its flush, then takes a new identity, is still this run's.
    std::unordered_map<std::string, std::string> writtenPaths_;  // to the input
    // By identity, for another name of a written file. An identity outlives
    // its file: another run may replace the file and a new one take its
    // number, so a match counts only while the written path still has it.
    std::unordered_map<FileId, Written, FileIdHash> writtenIds_;
    bool stdoutChecked_ = false;
    Status stdoutStatus_ = Status::Success();
};

// Where one run's results go: standard output, every write checked, or files
// that never land on one of the run's inputs nor on a file written earlier in
// the run. Each refusal is printed, naming the input it was for.
class ResultWriter {
public:
    ResultWriter(StandardOutput& out, const std::vector<std::string>& inputs) : out_(out), written_(inputs) {}

    bool ToStandardOutput(const std::string& source, std::string_view bytes);
    bool ToStandardOutput(const std::string& source, const ByteSource& bytes);
    // Links::Replace for names that come from a file's contents.
    bool ToFile(const std::string& source, const std::string& target, std::string_view bytes,
                Links links = Links::Follow);
    // The same for bytes made while they are written.
    bool ToFile(const std::string& source, const std::string& target, const ByteSource& bytes,
                Links links = Links::Follow);
    // A refusal found before anything was written, printed the same way.
    void Refuse(const std::string& source, const Status& status);
    // Puts the files that replace old ones in place, after one flush for all
    // of them; false, after printing why, when any could not be (also in an
    // earlier commit, made when too many were waiting).
    bool Finish();
    // The folder `wanted`, or `wanted_2`, `wanted_3`... when this run already
    // published another image there.
    std::string TakeSiteFolder(const std::string& wanted);

private:
    // Once per folder: temporaries of runs that died in it go.
    void Clean(const std::string& target);
    void Commit();

    StandardOutput& out_;
    WrittenFiles written_;
    PendingReplacements pending_;
    // What each file written since the last commit was made from, so that a
    // replacement failing at the end of the run still names its program.
    struct Source {
        std::string input;
        Links links;
    };
    std::unordered_map<std::string, Source> sourceOf_;
    bool commitFailed_ = false;
    std::unordered_set<std::string> cleanedFolders_, siteFolders_;
    // The next number to try after each wanted site folder: images of one
    // name take one look each, not one per image before them.
    std::unordered_map<std::string, int> nextSiteNumber_;
};

}  // namespace listavo::cli
