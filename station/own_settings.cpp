#include "station/own_settings.h"

#include <fstream>
#include <string>
#include <system_error>

namespace verevav {
namespace {

// Decimal digits only, within 0 to the limit.
std::optional<int> seconds(const std::string& value) {
    if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(value);
    if (n > kMaxTransmitLimitSeconds) return std::nullopt;
    return n;
}

}  // namespace

std::filesystem::path ownSettingsFile(const std::filesystem::path& workingFolder) {
    return workingFolder / "verevav.ini";
}

OwnSettings loadOwnSettings(const std::filesystem::path& file) {
    OwnSettings settings;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // A settings file is a few short lines; anything longer is not ours.
    constexpr std::size_t kMaxLines = 64, kMaxLine = 256;
    for (std::size_t n = 0; n < kMaxLines && std::getline(in, line); ++n) {
        if (line.size() > kMaxLine) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "receiver") {
            if (value == "standard") settings.receiver = ReceiverKind::Standard;
            if (value == "deep") settings.receiver = ReceiverKind::Deep;
        }
        if (key == "transmit_limit_seconds") settings.transmitLimitSeconds = seconds(value);
    }
    return settings;
}

bool saveOwnSettings(const std::filesystem::path& file, const OwnSettings& settings) {
    std::string text;
    if (settings.receiver)
        text += std::string("receiver=") + (*settings.receiver == ReceiverKind::Deep ? "deep" : "standard") + "\n";
    if (settings.transmitLimitSeconds)
        text += "transmit_limit_seconds=" + std::to_string(*settings.transmitLimitSeconds) + "\n";
    std::filesystem::path fresh = file;
    fresh += ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(fresh, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(fresh, file, error);
    if (!error) return true;
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);
    return false;
}

}  // namespace verevav
