#pragma once
// The hidden temporary files the safe writer leaves only when the process dies
// in the middle of a write: removed on the signals that end a run, and, in the
// folders a later run writes to, once their run is gone.

#include <filesystem>
#include <string>

namespace listavo {

// The name a temporary of process `pid` takes in `dir`: ".listavo-PID-N.tmp".
std::filesystem::path TemporaryName(const std::filesystem::path& dir, unsigned long pid, unsigned attempt);

// The temporaries of this process: the one being written now, and those
// waiting to be flushed and renamed. Remembered before the file is created;
// each forget drops the latest note, once its file is renamed or removed.
void NoteTemporary(const std::filesystem::path& tmp);
void ForgetTemporary();

// SIGINT, SIGTERM, and SIGHUP and SIGPIPE where there are such, remove the
// noted temporaries, then end the process as the signal would have. A signal
// the process inherited as ignored stays ignored.
void RemoveTemporaryOnSignals();

// Removes the temporaries in `dir` left by processes that no longer run.
// Anything else, and a temporary of a live process, stays.
void RemoveStaleTemporaries(const std::filesystem::path& dir);

}  // namespace listavo
