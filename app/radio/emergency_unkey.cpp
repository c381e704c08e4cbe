#include "app/radio/emergency_unkey.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#include <sys/ioctl.h>
#include <unistd.h>

#include "rig/rig_state.h"

namespace verevav {
namespace {

// Written only while disarmed; read by the handler only while armed.
struct LastCommand {
    std::atomic<bool> armed{false};
    int fd = -1;
    char bytes[kRigCommandBytes] = {};
    std::size_t length = 0;
    int lines = 0;  // TIOCM bits to drop
};
LastCommand last;

// Called at an exit that skips the shutdown, before the bytes go out.
std::atomic<void (*)(void*)> exitUnkey{nullptr};
std::atomic<void*> exitUnkeyContext{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void onFatalSignal(int signal) {
    emergencyUnkey();
    // The handler was reset to the default on entry (SA_RESETHAND): the
    // signal raised again is delivered once this returns, and a fault
    // repeats at once, so the program ends as the signal would have ended it.
    ::raise(signal);
}

void onExit() {
    if (void (*unkey)(void*) = exitUnkey.exchange(nullptr)) unkey(exitUnkeyContext.load());
    emergencyUnkey();
}

}  // namespace

void armEmergencyUnkey(int fd, std::string_view bytes, bool dropLines) {
    armEmergencyUnkeyLines(fd, bytes, dropLines ? TIOCM_DTR | TIOCM_RTS : 0);
}

void armEmergencyUnkeyLines(int fd, std::string_view bytes, int lines) {
    last.armed.store(false);
    last.fd = fd;
    last.length = std::min(bytes.size(), sizeof last.bytes);
    std::copy_n(bytes.data(), last.length, last.bytes);
    last.lines = lines;
    if (fd >= 0) last.armed.store(true);
}

void setExitUnkey(void (*unkey)(void* context), void* context) {
    exitUnkey.store(nullptr);
    exitUnkeyContext.store(context);
    exitUnkey.store(unkey);
}

void disarmEmergencyUnkey() { last.armed.store(false); }

void disarmEmergencyUnkey(int fd) {
    if (last.armed.load() && last.fd == fd) last.armed.store(false);
}

void emergencyUnkey() noexcept {
    if (!last.armed.exchange(false)) return;
    for (std::size_t sent = 0; sent < last.length;) {
        const ssize_t n = ::write(last.fd, last.bytes + sent, last.length - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    for (int line : {TIOCM_DTR, TIOCM_RTS}) {
        if (!(last.lines & line)) continue;
        int bits = line;
        ::ioctl(last.fd, TIOCMBIC, &bits);
    }
}

void installEmergencyUnkey() {
    static char stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_ONSTACK);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
    std::atexit(onExit);
}

}  // namespace verevav
