/*
 * Reads and writes the program's own key=value settings file. Loading reads a size-capped file and
 * takes at most 64 lines. Each known key passes through a small validator, so a bad line loses
 * only its own setting. Because each line assigns, a later duplicate key overrides an earlier one.
 * Saving writes only the settings that are set, in a fixed order, to a sibling ".new" file and
 * renames that over the old one.
 */
#include "station/own_settings.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <system_error>

#include "state/regular_file.h"

namespace verevav {

namespace {

// Decimal digits only, within 0 to the limit.
std::optional<int> seconds(const std::string& value) {
    // Capping at seven digits keeps stoi from going out of range. The limit check then decides:
    // "2000001" is refused, "0" is accepted.
    if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(value);
    if (n > kMaxTransmitLimitSeconds) return std::nullopt;
    return n;
}

// A whole number of at most digits digits.
std::optional<int> number(const std::string& value, std::size_t digits) {
    // The digit cap keeps stoi within an int. A sign, a blank or an empty text is refused:
    // number("123", 3) gives 123, number("1234", 3) gives nullopt.
    if (value.empty() || value.size() > digits || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(value);
}

// A path or an address: printable, no line end (the file is line by line).
bool printable(const std::string& value) {
    // Refuses every byte below 0x20, which includes tab, CR and LF. DEL and bytes above 0x7f pass.
    return std::none_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void readHamlibKey(const std::string& key, const std::string& value, HamlibSettings& hamlib) {
    // A bad model or baud is stored as 0 rather than skipped. A port or PTT device that is not
    // printable leaves the earlier value.
    if (key == "hamlib_model") hamlib.model = number(value, 6).value_or(0);
    if (key == "hamlib_port" && printable(value)) hamlib.port = value;
    if (key == "hamlib_baud") hamlib.baudRate = number(value, 7).value_or(0);
    if (key == "hamlib_ptt") pttMethodFromName(value, hamlib.ptt);
    if (key == "hamlib_ptt_device" && printable(value)) hamlib.pttDevice = value;
}

std::string hamlibLines(const HamlibSettings& hamlib) {
    // A model of 0 or less writes no hamlib lines at all. Once a model is set, the baud and PTT
    // lines are always written, and the port and PTT device only when not empty.
    if (hamlib.model <= 0) return {};
    std::string text = "hamlib_model=" + std::to_string(hamlib.model) + "\n";
    if (!hamlib.port.empty()) text += "hamlib_port=" + hamlib.port + "\n";
    text += "hamlib_baud=" + std::to_string(hamlib.baudRate) + "\n";
    text += "hamlib_ptt=" + std::string(pttMethodName(hamlib.ptt)) + "\n";
    if (!hamlib.pttDevice.empty()) text += "hamlib_ptt_device=" + hamlib.pttDevice + "\n";
    return text;
}

// A whole number of dB from kMinTransmitDriveDb to 0.
std::optional<int> driveDb(const std::string& value) {
    // Takes an optional "-" and one or two digits. For example, "-6" gives -6 and "-0" gives 0.
    // "-41" is below kMinTransmitDriveDb, and "5" is above 0, so both are refused, as is "+3".
    const bool negative = !value.empty() && value[0] == '-';
    const std::string digits = negative ? value.substr(1) : value;
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = negative ? -std::stoi(digits) : std::stoi(digits);
    if (n > 0 || n < kMinTransmitDriveDb) return std::nullopt;
    return n;
}

// Device texts are written only when they read back whole: one line, not too long.
constexpr std::size_t kMaxLine = 512;
bool fitsOnALine(const std::string& value) {
    // The 32 spare characters cover the key and "=": "sound_output_id=" is 16. A written line thus
    // stays within kMaxLine, which loading would otherwise skip.
    return value.size() <= kMaxLine - 32 && value.find_first_of("\r\n") == std::string::npos;
}

void writeDevice(std::string& text, const char* key, const RememberedDevice& device) {
    // The label and the id are written together or not at all, so a device is never half saved.
    if (device.empty() || !fitsOnALine(device.label) || !fitsOnALine(device.id)) return;
    text += std::string(key) + "=" + device.label + "\n";
    text += std::string(key) + "_id=" + device.id + "\n";
}

struct KeyingName {
    KeyingMode mode;
    const char* name;
};
// The same table serves reading and writing, so a name written always reads back as the same mode.
constexpr KeyingName kKeyingNames[] = {
    {KeyingMode::Ptt, "ptt"}, {KeyingMode::Cat, "cat"}, {KeyingMode::CatFromFile, "cat-from-file"},
    {KeyingMode::Hamlib, "hamlib"}};

std::optional<int> port(const std::string& value) {
    // Five digits at most, then 1 to 65535: "0" and "65536" are refused.
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(value);
    if (n < 1 || n > 65535) return std::nullopt;
    return n;
}

// A row of the squelch bar that a click can set: 367 to 459.
std::optional<int> squelchRow(const std::string& value) {
    const std::optional<int> row = number(value, 3);
    if (!row || *row < 367 || *row > 459) return std::nullopt;
    return row;
}

}  // namespace

std::filesystem::path ownSettingsFile(const std::filesystem::path& workingFolder) {
    return workingFolder / "verevav.ini";
}

OwnSettings loadOwnSettings(const std::filesystem::path& file) {
    // A settings file is a few short lines; anything longer is not ours.
    constexpr std::size_t kMaxLines = 64;
    OwnSettings settings;
    // The byte cap allows 64 lines of the longest length plus CRLF. Only the content is used.
    std::istringstream in(readRegularFile(file, kMaxLines * (kMaxLine + 2)).content);
    std::string line;
    // Every line counts toward the 64, skipped ones included.
    for (std::size_t n = 0; n < kMaxLines && std::getline(in, line); ++n) {
        // An over-long line is dropped whole, not cut short.
        if (line.size() > kMaxLine) continue;
        // Accepts CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The split is at the first '=', so a value may contain '='. The key is not trimmed, so
        // "api = on" has the key "api ".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // An unknown receiver or keying name leaves the earlier value.
        if (key == "receiver") {
            if (value == "standard") settings.receiver = ReceiverKind::Standard;
            if (value == "deep") settings.receiver = ReceiverKind::Deep;
        }
        if (key == "keying") {
            for (const KeyingName& k : kKeyingNames)
                if (value == k.name) settings.keying = k.mode;
        }
        // A bad value here resets the setting to none, even if an earlier line had set it.
        if (key == "transmit_limit_seconds") settings.transmitLimitSeconds = seconds(value);
        if (key == "api" && (value == "on" || value == "off")) settings.api = value == "on";
        if (key == "api_port") settings.apiPort = port(value);
        readHamlibKey(key, value, settings.hamlib);
        // Device texts are taken as they stand, with no printable check.
        if (key == "sound_input") settings.soundInput.label = value;
        if (key == "sound_input_id") settings.soundInput.id = value;
        if (key == "sound_output") settings.soundOutput.label = value;
        if (key == "sound_output_id") settings.soundOutput.id = value;
        if (key == "transmit_drive_db") settings.transmitDriveDb = driveDb(value);
        for (std::size_t i = 0; i < settings.squelchDeep.size(); ++i)
            if (key == kSquelchDeepKeys[i]) settings.squelchDeep[i] = squelchRow(value);
    }
    return settings;
}

// The gain is 10^(dB/20): 0 gives 1, -6 gives about 0.501, -20 gives 0.1.
float transmitDriveGain(int driveDb) { return static_cast<float>(std::pow(10.0, driveDb / 20.0)); }

bool saveOwnSettings(const std::filesystem::path& file, const OwnSettings& settings) {
    std::string text;
    if (settings.receiver)
        text += std::string("receiver=") + (*settings.receiver == ReceiverKind::Deep ? "deep" : "standard") + "\n";
    for (const KeyingName& k : kKeyingNames)
        if (settings.keying == k.mode) text += std::string("keying=") + k.name + "\n";
    if (settings.transmitLimitSeconds)
        text += "transmit_limit_seconds=" + std::to_string(*settings.transmitLimitSeconds) + "\n";
    // api is written only when set, so an unset api stays unset on the next load.
    if (settings.api) text += std::string("api=") + (*settings.api ? "on" : "off") + "\n";
    if (settings.apiPort) text += "api_port=" + std::to_string(*settings.apiPort) + "\n";
    text += hamlibLines(settings.hamlib);
    writeDevice(text, "sound_input", settings.soundInput);
    writeDevice(text, "sound_output", settings.soundOutput);
    if (settings.transmitDriveDb) text += "transmit_drive_db=" + std::to_string(*settings.transmitDriveDb) + "\n";
    for (std::size_t i = 0; i < settings.squelchDeep.size(); ++i)
        if (settings.squelchDeep[i]) text += std::string(kSquelchDeepKeys[i]) + "=" + std::to_string(*settings.squelchDeep[i]) + "\n";
    // ".new" is appended to the whole name, so verevav.ini becomes verevav.ini.new.
    std::filesystem::path fresh = file;
    fresh += ".new";
    FileDescriptor out = openRegularFile(fresh, O_WRONLY | O_CREAT | O_TRUNC);
    if (!out.valid()) return false;  // not made, or something that is not ours in its place
    // A failing close counts as a failed write too.
    const bool written = writeAll(out.get(), text) && out.close();
    std::error_code error;
    // The rename replaces the old file in one step. On any failure the fresh file is removed, and
    // the old one stays as it was.
    if (written) std::filesystem::rename(fresh, file, error);
    if (written && !error) return true;
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);
    return false;
}

}  // namespace verevav
