#pragma once
// Several stations in one process on one virtual clock counted in samples.
// Every station's transmitted samples reach every other station's receiver
// through its link (gain for the SNR, frequency offset) with that receiver's
// own noise; all timers fire on the same clock.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modem/audio/audio_rings.h"
#include "station/memory_ports.h"
#include "station/pump.h"
#include "station/station.h"
#include "tools/simulator/scenario.h"
#include "tools/simulator/transcript.h"
#include "tools/picture_files.h"
#include "tools/test_channel.h"

namespace verevav::sim {

// One simulated station: the core with in-memory ports.
struct SimStation : MemoryPorts {
    SimStation(const std::string& name, const std::filesystem::path& folder, const LocalTime& start,
               const std::int64_t& clock, std::uint64_t seed);

    std::string name;
    std::filesystem::path folder;
    std::unique_ptr<Station> station;
    AudioRings rings{4096};
    std::unique_ptr<StationPump> pump;
    tools::GaussianNoise noise;
    std::vector<float> sent;            // this step's transmitted samples
    bool wasTransmitting = false;
    std::int64_t receiveResumesAt = 0;  // the transmit stream stops 50 ms before the receive stream starts
    tools::StbPictureLoader pictureLoader;
    int picturesSaved = 0;
    bool wasCapturing = false;
};

class VirtualBand {
public:
    // Each station gets its working folder outDir/NAME (setup file, logs, Shared/).
    VirtualBand(const Scenario& scenario, const std::filesystem::path& outDir);
    ~VirtualBand();

    // Runs every action of the scenario in order, then shuts the stations down.
    void runScenario();
    void perform(const Action& action);
    void run(std::int64_t samples);
    void finish();

    std::int64_t now() const { return now_; }
    const Transcript& transcript() const { return transcript_; }
    SimStation& station(const std::string& name);

private:
    void step();
    void exchangeAudio();
    void savePictures(bool atEnd);

    struct Link {
        float gain = 0.0f;  // 0: no path
        std::unique_ptr<tools::FrequencyShifter> shifter;
    };
    void setUpStation(SimStation& st, const StationSpec& declared);

    Scenario scenario_;
    std::filesystem::path outDir_;
    std::int64_t now_ = 0;
    Transcript transcript_;
    std::vector<std::unique_ptr<SimStation>> stations_;
    std::vector<std::vector<Link>> links_;  // [from][to]
    bool finished_ = false;
};

}  // namespace verevav::sim
