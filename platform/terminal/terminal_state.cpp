#include "platform/terminal/terminal_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/runtime/memory.h"
#include "platform/runtime/write_all.h"

namespace {

// Everything the handlers touch lives here, prepared before they are installed.
constexpr std::size_t maxRestoreBytes = 512;
// How long the restore waits for a terminal that takes nothing: after the discard the bytes
// fit at once wherever output moves at all.
constexpr int restoreWaitMs = 250;
// Two, so that new restore bytes are written beside the ones a signal may be reading, then
// made the ones in use by one store.
struct TRestore {
    char Bytes[maxRestoreBytes];
    std::size_t Length;
};
TRestore restores[2];
volatile sig_atomic_t restoreInUse = 0;
int inputFd = -1;
int outputFd = -1;
termios saved{};
termios raw{};  // as the system keeps what EnterRaw set
// Output on a terminal of its own (`saver > /dev/pts/3`): its modes are set and given back too.
bool outputApart = false;
termios savedOutput{};
volatile sig_atomic_t active = 0;
// Cleared while the terminal is given back for a stop, and set again as it is taken back:
// while it is clear nothing of the program's is on the terminal, and an end then (kill %1 of
// the stopped job) must not touch what belongs to the shell.
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t stops = 0;
volatile sig_atomic_t stopJob = 0;  // the stop handler stops the whole process group
volatile sig_atomic_t wakes = 0;
int pipeFds[2] = {-1, -1};
using TEndHook = void (*)() noexcept;
std::atomic<TEndHook> endHook{nullptr};
static_assert(std::atomic<TEndHook>::is_always_lock_free);

void RunEndHook() {
    if (const TEndHook hook = endHook.load()) hook();
}

// Every signal whose default action ends the process and that can be caught; the real-time
// signals, whose numbers are known only at run time, are added to these.
constexpr int fixedExitSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                    SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                    SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                    SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
// The signals a fault in the program raises (and abort's): a real fault ends the process
// whether ignored or not, so these are taken even where the caller ignored them.
constexpr int faultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
constexpr int wakeSignals[] = {SIGWINCH, SIGCONT};
bool exitSignal[NSIG];
bool installed[NSIG];
bool ignoredAtStart[NSIG];
struct sigaction oldExit[NSIG];
struct sigaction oldWake[std::size(wakeSignals)];
// The stops of job control: the stop key's, and those of a background job that reads the
// terminal or changes it, which another process may send as well.
constexpr int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
struct sigaction oldStop[std::size(stopSignals)];
bool stopIgnored[std::size(stopSignals)];

void Notify(char what) {
    wakes = wakes + 1;
    if (pipeFds[1] >= 0) {
        // A full pipe already holds a wake-up; losing this one loses nothing.
        [[maybe_unused]] const ssize_t n = write(pipeFds[1], &what, 1);
    }
}

// The terminal back, then the signal's own default action: the process ends as the signal
// would have ended it.
void OnExitSignal(int signal, siginfo_t* info, void*) {
    // The caller ignored it, and no fault of the program's raised it: as the caller asked.
    if (ignoredAtStart[signal] && (info->si_code == SI_USER || info->si_code == SI_QUEUE)) return;
    RunEndHook();
    TTerminalState::Restore();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void OnWakeSignal(int signal) {
    const int savedErrno = errno;
    Notify(signal == SIGWINCH ? TTerminalState::resized : TTerminalState::continued);
    errno = savedErrno;
}

// Reads a file of /proc into text, NUL-ended; its length, 0 where it cannot be read.
// Async-signal-safe.
std::size_t ReadProc(pid_t pid, const char* name, char* text, std::size_t room) {
    char path[64] = "/proc/";
    std::size_t at = 6;
    char digits[16];
    std::size_t count = 0;
    for (auto n = static_cast<unsigned long>(pid); count == 0 || n != 0; n /= 10) {
        digits[count++] = static_cast<char>('0' + n % 10);
    }
    while (count > 0) path[at++] = digits[--count];
    path[at++] = '/';
    for (const char* c = name; *c != '\0' && at < sizeof path - 1; ++c) path[at++] = *c;
    path[at] = '\0';
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t length = 0;
    ssize_t n = 0;
    while (length < room - 1 && (n = read(fd, text + length, room - 1 - length)) > 0) {
        length += static_cast<std::size_t>(n);
    }
    close(fd);
    text[length] = '\0';
    return length;
}

// The number after the first "label" in text, in base (10 or 16); -1 where there is none.
long long NumberAfter(const char* text, const char* label, int base) {
    const char* at = std::strstr(text, label);
    if (at == nullptr) return -1;
    at += std::strlen(label);
    while (*at == ' ' || *at == '\t') ++at;
    long long value = 0;
    bool any = false;
    for (;; ++at) {
        int digit = -1;
        if (*at >= '0' && *at <= '9') digit = *at - '0';
        if (base == 16 && *at >= 'a' && *at <= 'f') digit = *at - 'a' + 10;
        if (digit < 0) break;
        value = value * base + digit;
        any = true;
        // A mask has 16 hex digits; only its low 32 bits are looked at.
        if (value > (1LL << 40)) value &= 0xFFFFFFFFLL;
    }
    return any ? value : -1;
}

bool WholeJobStops(int signal) {
    // The program's parents in its own process group (a script, an editor's shell escape)
    // stop with it only where they neither catch nor ignore the stop; one that does keeps
    // the job running, its shell never sees it stopped, and nothing continues the program.
    const pid_t group = getpgrp();
    pid_t pid = getppid();
    char text[2048];
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        if (ReadProc(pid, "stat", text, sizeof text) == 0) return true;
        // pid (name) state ppid pgrp ...: the name may hold anything, up to the last ')'.
        const char* end = std::strrchr(text, ')');
        if (end == nullptr) return true;
        long long fields[2] = {-1, -1};
        const char* at = end + 1;
        for (int field = 0; field < 3 && *at != '\0'; ++field) {
            while (*at == ' ') ++at;
            if (field > 0) fields[field - 1] = NumberAfter(at, "", 10);
            while (*at != ' ' && *at != '\0') ++at;
        }
        const long long parent = fields[0], parentGroup = fields[1];
        // Beyond the job: whoever started it has job control of its own or none.
        if (parentGroup != group) return true;
        if (ReadProc(pid, "status", text, sizeof text) == 0) return true;
        const long long ignored = NumberAfter(text, "SigIgn:", 16);
        const long long caught = NumberAfter(text, "SigCgt:", 16);
        const long long bit = 1LL << (signal - 1);
        if (ignored < 0 || caught < 0) return true;
        if (((ignored | caught) & bit) != 0) return false;
        if (pid == group) return true;
        pid = static_cast<pid_t>(parent);
    }
    return true;
}

void InstallStop(int signal);

// Stop with the terminal given back; SIGCONT then makes the driver take it again. Where
// nothing would continue the program (see WholeJobStops), it does not stop at all.
void OnStopSignal(int signal) {
    const int savedErrno = errno;
    const bool leader = getpgrp() == getpid();
    if (!leader && !WholeJobStops(signal)) {
        stopJob = 0;
        errno = savedErrno;
        return;
    }
    stops = stops + 1;
    TTerminalState::Restore();
    taken = 0;
    ::signal(signal, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // The stop key stops the whole job, and so does a stop from elsewhere where the program
    // is not the job's head: its shell sees the job stopped only once every process of it is.
    if (stopJob != 0 || !leader) {
        stopJob = 0;
        kill(0, signal);
    } else {
        raise(signal);
    }
    // A process group with no shell above it is not stopped at all and runs on here, so the
    // terminal is taken again whether or not a continue comes.
    Notify(TTerminalState::continued);
    InstallStop(signal);
    errno = savedErrno;
}

void InstallStop(int signal) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void CleanupForFatalExit() {
    RunEndHook();
    TTerminalState::Restore();
}

// The handlers run on a stack of their own, so that a stack overflow still puts the terminal
// back. One that is there already and large enough is kept.
constexpr std::size_t altStackSize = std::size_t{64} * 1024;
alignas(16) char altStack[altStackSize];
stack_t oldAltStack{};
bool altStackOurs = false;

void UseAltStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0) return;
    if ((current.ss_flags & SS_DISABLE) == 0 && current.ss_size >= altStackSize) return;
    stack_t ours{};
    ours.ss_sp = altStack;
    ours.ss_size = altStackSize;
    ours.ss_flags = 0;
    if (sigaltstack(&ours, nullptr) != 0) return;
    oldAltStack = current;
    altStackOurs = true;
}

void PutBackAltStack() {
    if (!altStackOurs) return;
    if ((oldAltStack.ss_flags & SS_DISABLE) != 0) {
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        sigaltstack(&none, nullptr);
    } else {
        sigaltstack(&oldAltStack, nullptr);
    }
    altStackOurs = false;
}

void MarkExitSignals() {
    for (int signal : fixedExitSignals) exitSignal[signal] = true;
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < NSIG; ++signal) {
        exitSignal[signal] = true;
    }
}

bool Ignored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_IGN;
}

bool FaultSignal(int signal) {
    return std::find(std::begin(faultSignals), std::end(faultSignals), signal) !=
           std::end(faultSignals);
}

bool Fits(const std::string& bytes, std::string* error) {
    if (bytes.size() <= maxRestoreBytes) return true;
    if (error != nullptr) *error = "the terminal's restore sequence is too long";
    return false;
}

void Keep(const std::string& bytes, int which) {
    bytes.copy(restores[which].Bytes, bytes.size());
    restores[which].Length = bytes.size();
}

}  // namespace

bool TTerminalState::Acquire(int inFd, int outFd, const std::string& bytes, std::string& error) {
    if (active != 0) {
        error = "the terminal is taken already";
        return false;
    }
    if (!Fits(bytes, &error)) return false;
    termios current{};
    if (tcgetattr(inFd, &current) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    // Input and output on different terminals: the output terminal's processing of output
    // (line feeds made CR LF) would move the cursor where the writer does not expect it, so
    // its modes are taken too; where they cannot be, the program refuses rather than draw
    // wrong.
    struct stat inTerminal {};
    struct stat outTerminal {};
    const bool apart = fstat(inFd, &inTerminal) == 0 && fstat(outFd, &outTerminal) == 0 &&
                       inTerminal.st_rdev != outTerminal.st_rdev;
    termios currentOutput{};
    if (apart && tcgetattr(outFd, &currentOutput) != 0) {
        error = std::string("cannot read the output terminal's settings: ") + std::strerror(errno);
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe for signals: ") + std::strerror(errno);
        return false;
    }
    Keep(bytes, 0);
    restoreInUse = 0;
    inputFd = inFd;
    outputFd = outFd;
    saved = current;
    outputApart = apart;
    savedOutput = currentOutput;
    pipeFds[0] = fds[0];
    pipeFds[1] = fds[1];
    active = 1;

    SetFatalCleanup(CleanupForFatalExit);
    UseAltStack();
    MarkExitSignals();
    struct sigaction action {};
    // One ending signal at a time: a second one waits until the first has restored.
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (exitSignal[signal]) sigaddset(&action.sa_mask, signal);
    }
    action.sa_sigaction = OnExitSignal;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!exitSignal[signal]) continue;
        // Ignored by the caller (trap '', nohup): it stays ignored, as in any program.
        ignoredAtStart[signal] = Ignored(signal);
        installed[signal] = !ignoredAtStart[signal] || FaultSignal(signal);
        if (installed[signal]) sigaction(signal, &action, &oldExit[signal]);
    }
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = OnWakeSignal;
    for (std::size_t i = 0; i < std::size(wakeSignals); ++i) {
        sigaction(wakeSignals[i], &action, &oldWake[i]);
    }
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) {
        sigaction(stopSignals[i], nullptr, &oldStop[i]);
        // With the stop ignored, as a shell without job control leaves it, Ctrl-Z stops
        // nothing (and the lock ignores every stop).
        stopIgnored[i] = Ignored(stopSignals[i]);
        if (!stopIgnored[i]) InstallStop(stopSignals[i]);
    }
    return true;
}

bool TTerminalState::SetRestore(const std::string& bytes) {
    if (active == 0 || !Fits(bytes, nullptr)) return false;
    const int spare = 1 - restoreInUse;
    Keep(bytes, spare);
    // The bytes are whole before a signal handler can be sent to them.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    restoreInUse = spare;
    return true;
}

bool TTerminalState::EnterRaw(bool keep) {
    if (active == 0) return false;
    // From the first change on, an end must put the terminal back.
    taken = 1;
    termios wanted = saved;
    cfmakeraw(&wanted);
    wanted.c_cc[VMIN] = 1;
    wanted.c_cc[VTIME] = 0;
    if (tcsetattr(inputFd, keep ? TCSANOW : TCSAFLUSH, &wanted) != 0) return false;
    // What the system made of it is what a later look finds unchanged.
    if (tcgetattr(inputFd, &raw) != 0) raw = wanted;
    if (!outputApart) return true;
    // Only the output's processing: the output terminal's input belongs to whatever reads
    // it. Read anew, as the two may still be one terminal by two names (/dev/tty).
    termios output{};
    if (tcgetattr(outputFd, &output) != 0) return false;
    output.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    return tcsetattr(outputFd, TCSANOW, &output) == 0;
}

bool TTerminalState::RawModesKept() {
    termios now{};
    if (active == 0 || tcgetattr(inputFd, &now) != 0) return true;
    return now.c_iflag == raw.c_iflag && now.c_oflag == raw.c_oflag && now.c_cflag == raw.c_cflag &&
           now.c_lflag == raw.c_lflag && std::memcmp(now.c_cc, raw.c_cc, sizeof now.c_cc) == 0;
}

void TTerminalState::Restore() noexcept {
    // Given back for a stop already: the terminal is the shell's now, as it should be.
    if (active == 0 || taken == 0) return;
    // From a background job (stopped by SIGSTOP, which gives nothing back, and then ended)
    // any of this would raise SIGTTOU and stop the process again on its way out; held off,
    // the system lets it through.
    sigset_t background, before;
    sigemptyset(&background);
    sigaddset(&background, SIGTTOU);
    sigaddset(&background, SIGTTIN);
    sigprocmask(SIG_BLOCK, &background, &before);
    // The modes and the input belong to the foreground job, a shell's by then: only the bytes
    // that end the program's screen and its reports go to the terminal from the background.
    const pid_t foreground = tcgetpgrp(inputFd);
    const bool inForeground = foreground < 0 || foreground == getpgrp();
    // Frames the terminal has not taken yet are of no use now; on a terminal that takes no
    // output they would keep the restore out, and an ending signal from ending the process.
    // What follows ends whatever sequence the discard cut.
    if (inForeground) tcflush(outputFd, TCOFLUSH);
    const TRestore& restore = restores[restoreInUse];
    WriteSoon(outputFd, restore.Bytes, restore.Length, restoreWaitMs);
    if (inForeground) {
        // The input is flushed apart rather than with TCSAFLUSH, which waits until the
        // output has gone, for ever on a line held by flow control.
        tcflush(inputFd, TCIFLUSH);
        if (outputApart) tcsetattr(outputFd, TCSANOW, &savedOutput);
        tcsetattr(inputFd, TCSANOW, &saved);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TTerminalState::Release() {
    if (active == 0) return;
    Restore();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (installed[signal]) sigaction(signal, &oldExit[signal], nullptr);
        installed[signal] = false;
    }
    PutBackAltStack();
    for (std::size_t i = 0; i < std::size(wakeSignals); ++i) {
        sigaction(wakeSignals[i], &oldWake[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) {
        if (!stopIgnored[i]) sigaction(stopSignals[i], &oldStop[i], nullptr);
    }
    active = 0;
    taken = 0;
    close(pipeFds[0]);
    close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TTerminalState::SetEndHook(void (*hook)() noexcept) {
    endHook = hook;
}

bool TTerminalState::Active() {
    return active != 0;
}

void TTerminalState::StopJob() {
    // The handler, where one is installed, stops the group once the terminal is back; where
    // the caller ignored the stop, nothing stops.
    stopJob = 1;
    raise(SIGTSTP);
    stopJob = 0;
}

int TTerminalState::Stops() {
    return stops;
}

int TTerminalState::Wakes() {
    return wakes;
}

int TTerminalState::SignalFd() {
    return pipeFds[0];
}
