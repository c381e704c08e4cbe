#pragma once
// The program's own settings, which the setup file has no line for:
// "verevav.ini" in the working folder, one key=value a line. Read at start,
// written whenever one of them changes; the setup file is never touched.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "modem/modem_config.h"
#include "rig/hamlib_settings.h"
#include "rig/rig_state.h"

namespace verevav {

// A sound device as the sound-card lists showed it when it was chosen: its
// text there, and the identity that outlasts a re-plug (see
// app/sound/device_choice.h). Both empty: none remembered.
struct RememberedDevice {
    std::string label;
    std::string id;
    bool empty() const { return label.empty() && id.empty(); }
    bool operator==(const RememberedDevice&) const = default;
};

struct OwnSettings {
    std::optional<ReceiverKind> receiver;  // receiver=standard|deep; none: as the station was made
    // keying=ptt|cat|cat-from-file|hamlib: the keying mode last applied in
    // the PTT/CAT dialog, which the dialog offers at the next start, or
    // hamlib, chosen in the Hamlib dialog, with which the next start begins.
    std::optional<KeyingMode> keying;
    // transmit_limit_seconds=N: the longest a transmission may last, 0 for no
    // limit, at most kMaxTransmitLimitSeconds; none: the station's default.
    std::optional<int> transmitLimitSeconds{};
    // api=on|off: the local API for other programs (off when unset);
    // api_port=N: the TCP port it listens on, 1 to 65535.
    std::optional<bool> api{};
    std::optional<int> apiPort{};
    // The rig as the Hamlib dialog last applied it: hamlib_model=N,
    // hamlib_port=PATH or host:port, hamlib_baud=N (0: the model's default),
    // hamlib_ptt=cat|dtr|rts|cm108, hamlib_ptt_device=PATH. Written only
    // once a model has been chosen; a bad value leaves its default.
    HamlibSettings hamlib{};
    // sound_input=, sound_input_id=, sound_output=, sound_output_id=: the
    // devices last chosen, so that they are found again when their numbers
    // in the setup file have moved.
    RememberedDevice soundInput{};
    RememberedDevice soundOutput{};
    // transmit_drive_db=N: the transmit audio's level, N dB below the
    // transmitter's full scale, kMinTransmitDriveDb to 0; none: the default.
    std::optional<int> transmitDriveDb{};
    // squelch_deep_1=ROW, squelch_deep_0.5=ROW, squelch_deep_0.25=ROW: the
    // squelch line last clicked with the deep receiver at 1, 0.5 and 0.25 baud
    // (rows 367 to 459); none: the row the station starts that speed with
    // (station/squelch_lines.h).
    std::array<std::optional<int>, 3> squelchDeep{};
};

inline constexpr const char* kSquelchDeepKeys[] = {"squelch_deep_1", "squelch_deep_0.5", "squelch_deep_0.25"};

inline constexpr int kDefaultApiPort = 4386;
inline constexpr int kDefaultTransmitDriveDb = -6;
inline constexpr int kMinTransmitDriveDb = -40;
// The factor every transmitted sample is multiplied by at this drive.
float transmitDriveGain(int driveDb);

inline constexpr int kMaxTransmitLimitSeconds = 2000000;  // some 23 days, in milliseconds still an int

std::filesystem::path ownSettingsFile(const std::filesystem::path& workingFolder);

// A missing or unreadable file, an unknown key or a bad value leave those
// settings unset.
OwnSettings loadOwnSettings(const std::filesystem::path& file);

// Writes a new file beside the old one and puts it in its place; false when
// that failed (the old file is then kept).
bool saveOwnSettings(const std::filesystem::path& file, const OwnSettings& settings);

// Reads the file, lets change alter the settings and saves them, so that
// changing one setting keeps the others.
template <typename Change>
bool changeOwnSettings(const std::filesystem::path& file, Change change) {
    OwnSettings settings = loadOwnSettings(file);
    change(settings);
    return saveOwnSettings(file, settings);
}

}  // namespace verevav
