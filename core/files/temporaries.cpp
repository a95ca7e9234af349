#include "files/temporaries.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <signal.h>
#include <unistd.h>
#endif

#include "files/safe_write.h"
#include "image/paths.h"

namespace listavo {

namespace fs = std::filesystem;

namespace {

// A signal handler can reach only static storage, and may not allocate: the
// paths are kept in fixed slots, the first `gNoted` of them valid. A slot
// left empty (a path too long to keep) still counts, so that forgetting
// always drops the latest note.
#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
constexpr std::size_t kMaxPath = 4096;
// Those waiting for one flush, and the one being written.
constexpr std::size_t kSlots = PendingReplacements::kMaxWaiting + 1;
PathChar gPaths[kSlots][kMaxPath];
volatile std::sig_atomic_t gNoted = 0;
std::size_t gUnkept = 0;  // notes beyond the slots, forgotten first

extern "C" void OnEndingSignal(int sig) {
    for (std::sig_atomic_t k = 0; k < gNoted; ++k) {
        if (gPaths[k][0] == 0) continue;
#ifdef _WIN32
        _wunlink(gPaths[k]);
#else
        ::unlink(gPaths[k]);
#endif
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

constexpr std::string_view kPrefix = ".listavo-";
constexpr std::string_view kSuffix = ".tmp";

// The process id in a temporary's name, or 0 when the name is no temporary's.
unsigned long PidOfTemporary(const std::string& name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
    const std::string_view middle = std::string_view(name).substr(
        kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10) return 0;
    unsigned long pid = 0;
    for (const char c : middle.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + static_cast<unsigned long>(c - '0');
    }
    const std::string_view attempt = middle.substr(dash + 1);
    if (attempt.empty() || attempt.size() > 3) return 0;
    for (const char c : attempt) {
        if (c < '0' || c > '9') return 0;
    }
    return pid;
}

bool ProcessRuns(unsigned long pid) {
#ifdef _WIN32
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    if (pid > static_cast<unsigned long>(INT32_MAX)) return false;
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

}  // namespace

fs::path TemporaryName(const fs::path& dir, unsigned long pid, unsigned attempt) {
    return dir / (std::string(kPrefix) + std::to_string(pid) + "-" + std::to_string(attempt) + std::string(kSuffix));
}

void NoteTemporary(const fs::path& tmp) {
    const std::size_t k = static_cast<std::size_t>(gNoted);
    if (k >= kSlots) {
        ++gUnkept;
        return;
    }
    const auto& native = tmp.native();
    if (native.size() < kMaxPath) {
        std::memcpy(gPaths[k], native.c_str(), (native.size() + 1) * sizeof(PathChar));
    } else {
        gPaths[k][0] = 0;
    }
    gNoted = static_cast<std::sig_atomic_t>(k + 1);  // only now may the handler read the slot
}

void ForgetTemporary() {
    if (gUnkept > 0) {
        --gUnkept;
    } else if (gNoted > 0) {
        gNoted = gNoted - 1;
    }
}

void RemoveTemporaryOnSignals() {
    // A signal ignored from the start stays ignored: nohup, or a shell's
    // background job, asked for the run to go on.
    const auto catchUnlessIgnored = [](int sig) {
#ifdef _WIN32
        if (std::signal(sig, OnEndingSignal) == SIG_IGN) std::signal(sig, SIG_IGN);
#else
        struct sigaction before{};
        if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
        struct sigaction now{};
        now.sa_handler = OnEndingSignal;
        sigemptyset(&now.sa_mask);
        ::sigaction(sig, &now, nullptr);
#endif
    };
    catchUnlessIgnored(SIGINT);
    catchUnlessIgnored(SIGTERM);
#ifdef SIGHUP
    catchUnlessIgnored(SIGHUP);
#endif
#ifdef SIGPIPE
    // A reader that goes away (| head) ends the run as it would, temporaries gone.
    catchUnlessIgnored(SIGPIPE);
#endif
}

void RemoveStaleTemporaries(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const unsigned long pid = PidOfTemporary(Utf8FromPath(it->path().filename()));
        if (pid == 0 || ProcessRuns(pid)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

}  // namespace listavo
