/*
 * Starts socat to join two raw pseudo-terminals linked as ttyA and ttyB in a temporary directory,
 * then opens ttyB itself so a test can read what the program writes to ttyA. The constructor waits
 * for both links before opening, and started() turns true only once that open succeeds. The reads
 * run Qt's events while they wait, so the program's end keeps working.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace verevav::testing {
namespace {

// Limits for waiting on another process; never a measure of speed.
constexpr int kPatienceMs = 10000;

}  // namespace

bool processEventsUntil(const std::function<bool()>& done) {
    // The wait is bounded by kPatienceMs, and done() is asked once more afterwards so the result
    // reflects the final state.
    const QDeadlineTimer deadline(kPatienceMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

void settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

PtyPair::PtyPair() {
    if (!dir_.isValid()) return;
    socat_.setProgram("socat");
    socat_.setArguments({"-d", "-d", "pty,raw,echo=0,link=" + dir_.filePath("ttyA"),
                         "pty,raw,echo=0,link=" + dir_.filePath("ttyB")});
    socat_.setStandardErrorFile(QProcess::nullDevice());
    socat_.start();
    if (!socat_.waitForStarted(kPatienceMs)) return;
    const auto linked = [this] {
        return QFileInfo::exists(dir_.filePath("ttyA")) && QFileInfo::exists(dir_.filePath("ttyB"));
    };
    // socat makes the links only some time after it starts, so opening before both exist would
    // fail.
    if (!processEventsUntil(linked)) return;
    // Non-blocking, so a read never stalls event processing; O_NOCTTY keeps the pty from becoming
    // a controlling terminal.
    far_ = ::open(farEnd().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    started_ = far_ >= 0;
}

PtyPair::~PtyPair() {
    if (far_ >= 0) ::close(far_);
    stop();
}

std::string PtyPair::read(std::size_t count) {
    std::string got;
    if (far_ < 0) return got;
    processEventsUntil([&] {
        pollfd fd{far_, POLLIN, 0};
        if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
            char buffer[256];
            // Never reads past count: with count 300, the first read takes 256 and the next 44.
            const ssize_t n = ::read(far_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got.size() >= count;
    });
    return got;
}

std::string PtyPair::drain() {
    std::string got;
    if (far_ < 0) return got;
    // Each read resets quiet, so this ends after 20 empty 10 ms polls in a row.
    for (int quiet = 0; quiet < 20; ++quiet) {
        QCoreApplication::processEvents();
        pollfd fd{far_, POLLIN, 0};
        if (::poll(&fd, 1, 10) > 0 && (fd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(far_, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
                quiet = 0;
            }
        }
    }
    return got;
}

void PtyPair::stop() {
    if (socat_.state() == QProcess::NotRunning) return;
    socat_.terminate();
    // If socat ignores terminate within the limit, it is killed.
    if (!socat_.waitForFinished(kPatienceMs)) {
        socat_.kill();
        socat_.waitForFinished(kPatienceMs);
    }
}

}  // namespace verevav::testing
