#pragma once
// Hamlib's rig daemon for tests: `rigctld` with the dummy rig keyed by command
// on 127.0.0.1 and a free port, as an operator shares a rig with a logbook
// program; and
// `rigctl` to ask it what a second program would see.

#include <string>

namespace verevav::testing {

class Rigctld {
public:
    Rigctld() = default;
    ~Rigctld() { stop(); }
    Rigctld(const Rigctld&) = delete;
    Rigctld& operator=(const Rigctld&) = delete;

    static bool installed();  // rigctld and rigctl on the path

    // Starts it on a free port (the same port again after a stop); false when
    // it did not listen within a few seconds.
    bool start();
    // Ends it by its process id, as a crash or a pulled network cable would.
    void stop();
    bool running() const { return pid_ > 0; }

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // rigctl's answer to one command (e.g. "t" for the PTT, "F 7074000"),
    // its output lines trimmed of the last line end.
    std::string ask(const std::string& command) const;

private:
    int pid_ = 0;
    int port_ = 0;
};

}  // namespace verevav::testing
