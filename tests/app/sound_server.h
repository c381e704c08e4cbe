#pragma once
// A private PulseAudio server for tests and benchmarks on a machine without a
// sound card: null sinks at 8000 Hz float (a sink at another rate makes
// full-duplex streams die after a few callbacks), in a temporary folder,
// stopped again by the destructor.
//
// start() points this process's sound-server variables at it, so it must run
// before the audio library is initialised. With route(), the default devices
// play into one sink and record from another sink's monitor: routed to the
// same sink, whatever is played comes back as input.

#include <string>
#include <vector>

namespace verevav::testing {

class SoundServer {
public:
    SoundServer() = default;
    ~SoundServer() { stop(); }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Whether the server program is installed.
    static bool installed();

    // Starts the server with one null sink per name; false (with error()) if
    // it does not answer within a few seconds.
    bool start(const std::vector<std::string>& sinks = {"cable"});
    // The default output plays into playSink; the default input records playSink's monitor
    // (or recordSink's when given).
    void route(const std::string& playSink, const std::string& recordSink = {});
    // Stops the server this object started, by its process id.
    void stop();

    const std::string& folder() const { return folder_; }
    const std::string& error() const { return error_; }
    // Runs pactl against this server; its exit status.
    int pactl(const std::string& arguments) const;

private:
    std::string folder_;
    std::string error_;
    int pid_ = 0;
};

}  // namespace verevav::testing
