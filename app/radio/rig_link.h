#pragma once
// One connection to a rig, as the Hamlib worker (hamlib_rig.h) uses it:
// open, key, read the dial, close. Every call may wait for the rig, so they
// are made on the worker's thread only. hamlib_link.h has the one over the
// Hamlib library; tests put their own in its place.

#include <string>

#include "rig/hamlib_choice.h"
#include "rig/hamlib_settings.h"

namespace verevav {

struct RigAnswer {
    enum class Kind {
        Done,
        Refused,  // the rig answered no (a function it lacks, a value it refuses)
        Silent,   // the rig, its port or rigctld did not answer
    };
    Kind kind = Kind::Done;
    std::string reason;  // the library's words, when not done

    bool done() const { return kind == Kind::Done; }
};

// What a dying program can still do to unkey the rig without the library
// (from a signal handler): write bytes to a descriptor and drop modem lines
// on it. fd is a duplicate the receiver owns and closes; -1 for nothing.
struct EmergencyLine {
    int fd = -1;
    std::string bytes;  // e.g. rigctld's command to unkey
    int lines = 0;      // TIOCM_DTR, TIOCM_RTS or both
};

class RigLink {
public:
    virtual ~RigLink() = default;
    // Closes a rig that is open, then opens this one.
    virtual RigAnswer open(const HamlibSettings& settings) = 0;
    virtual RigAnswer setPtt(bool transmit) = 0;
    virtual RigAnswer readDial(DialReading& dial) = 0;
    virtual void close() = 0;
    // For the rig open now; nothing when keying cannot be undone that way
    // (PTT by a CAT command on the rig's own line, CM108).
    virtual EmergencyLine emergencyLine() { return {}; }
};

}  // namespace verevav
