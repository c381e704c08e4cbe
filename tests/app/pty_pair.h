#pragma once
// A pair of connected pseudo-terminals made by socat, for tests of the serial
// port: the program opens one end, the test reads the other.

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace verevav::testing {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool started() const { return started_; }  // false when socat is missing or failed
    std::string programEnd() const { return dir_.filePath("ttyA").toStdString(); }
    std::string farEnd() const { return dir_.filePath("ttyB").toStdString(); }
    // Reads at the far end until count bytes came or a generous limit passed;
    // Qt's events run meanwhile.
    std::string read(std::size_t count);
    // Everything that arrives at the far end within a short while.
    std::string drain();
    // Ends socat: both ends hang up.
    void stop();

private:
    QTemporaryDir dir_;
    QProcess socat_;
    int far_ = -1;
    bool started_ = false;
};

// Runs Qt's events until done() or a generous limit passes; done() at the end.
bool processEventsUntil(const std::function<bool()>& done);
// Runs Qt's events for a short while, so that anything queued has happened.
void settle();

}  // namespace verevav::testing
