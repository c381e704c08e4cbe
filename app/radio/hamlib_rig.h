#pragma once
// The rig through Hamlib, on a thread of its own. The UI thread asks (open,
// key, unkey, test, close) and never waits: each request joins a short queue
// and the call returns at once; the worker carries them out in order, reads
// the dial every few seconds in between, and leaves what happened as events
// for the UI thread to take. A rig that hangs holds up the worker, never the
// station's pump or the sound.
//
// A rig that stops answering (a call times out or fails on its port, a
// rigctld that went away) is one Silent event; the worker then tries to open
// it again at every reading, and says Answering once it does. Keying asked
// for meanwhile is not lost: the rig is set to the last state asked for as
// soon as it answers again.
//
// The queue holds a few requests. When it is full (a rig that hangs while
// the operator keys and unkeys), the keyings still waiting give way to the
// newest, which is the state the rig should end in.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/radio/rig_link.h"
#include "rig/hamlib_choice.h"
#include "rig/hamlib_settings.h"

namespace verevav {

struct RigEvent {
    enum class Kind {
        Dial,       // dial: the frequency or mode changed (also the first reading)
        Silent,     // reason: the rig stopped answering, or did not answer when opened
        Answering,  // it answers again
        Refused,    // reason: the rig refused to key or unkey (said once for each rig opened)
        Line,       // line: a new emergency line, fd owned by the taker (-1: none any more)
        Closed,     // the rig is closed: no dial to show
        Tested,     // reason: what the test did, in a sentence for the operator; dial if read
    };
    Kind kind;
    std::string reason;
    DialReading dial;
    EmergencyLine line;
};

struct RigCounts {
    std::int64_t keyed = 0;    // PTT set, as the rig confirmed it
    std::int64_t unkeyed = 0;  // PTT cleared
};

// How long a normal exit waits for the rig to be unkeyed and closed.
inline constexpr std::chrono::milliseconds kHamlibExitWait{2000};

class HamlibRig {
public:
    // The worker starts at once and reads the dial every pollEvery.
    explicit HamlibRig(std::unique_ptr<RigLink> link, std::chrono::milliseconds pollEvery = std::chrono::seconds(3));
    // As finish() with a two-second wait.
    ~HamlibRig();
    HamlibRig(const HamlibRig&) = delete;
    HamlibRig& operator=(const HamlibRig&) = delete;

    // Closes the rig open now (unkeying it first if keyed) and opens this one.
    void open(const HamlibSettings& settings);
    // Unkeys a keyed rig and closes it; the dial is no longer read.
    void close();
    void key(bool transmit);
    // Opens these settings, keys for a second, unkeys and reads the dial;
    // a Tested event says how it went. The rig stays open on these settings.
    void test(const HamlibSettings& settings);

    // Everything asked so far carried out (at the end: the rig unkeyed and
    // closed), then the worker ends. Waits at most this long; false when the
    // rig still holds the worker, which is then left to itself.
    bool finish(std::chrono::milliseconds wait);

    std::vector<RigEvent> takeEvents();
    RigCounts counts() const;
    // Whether open() was asked for more recently than close().
    bool opened() const { return opened_; }

    class Worker;

private:
    std::shared_ptr<Worker> worker_;
    bool opened_ = false;
    bool finished_ = false;
};

}  // namespace verevav
