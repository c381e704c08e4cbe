/*
 * Works out what the Hamlib dialog offers and accepts for one rig model, with no state of its own.
 * modelMatches searches labels built by modelLabel; offeredPttMethods and offeredSpeeds derive
 * choices from the model's port kind, its catPtt flag and its baud limits. settingsProblem ties
 * these together, checking in turn the model number, the port (through rigctldAddress for a
 * network model) and the PTT method against offeredPttMethods, and returns only the first problem
 * found. dialText formats a dial reading for display.
 */
#include "rig/hamlib_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace verevav {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool containsIgnoringCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

// At most five digits are checked before stoi, so stoi never sees a sign, a space or a number too
// big for int; the range test then rejects "0" and "99999".
bool isPortNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const int n = std::stoi(std::string(digits));
    return n >= 1 && n <= 65535;
}

// A colon or bracket makes the host invalid, so an IPv6 address must take the bracketed form.
bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

}  // namespace

std::string_view pttMethodName(HamlibPtt ptt) {
    switch (ptt) {
        case HamlibPtt::Cat: return "cat";
        case HamlibPtt::Dtr: return "dtr";
        case HamlibPtt::Rts: return "rts";
        case HamlibPtt::Cm108: return "cm108";
    }
    // Reached only for a value outside the four enumerators.
    return "cat";
}

// Matching against pttMethodName keeps both directions in one table; the match is exact and
// case-sensitive, so "CAT" returns false and leaves ptt untouched.
bool pttMethodFromName(std::string_view name, HamlibPtt& ptt) {
    for (HamlibPtt p : {HamlibPtt::Cat, HamlibPtt::Dtr, HamlibPtt::Rts, HamlibPtt::Cm108}) {
        if (pttMethodName(p) != name) continue;
        ptt = p;
        return true;
    }
    return false;
}

std::string modelLabel(const RigModel& model) {
    return model.manufacturer + " " + model.name + " (" + std::to_string(model.number) + ")";
}

// Words are split on spaces and may appear in any order; an empty or all-space search matches
// every model.
bool modelMatches(const RigModel& model, std::string_view search) {
    const std::string label = modelLabel(model);
    std::size_t at = 0;
    while (at < search.size()) {
        const std::size_t begin = search.find_first_not_of(' ', at);
        if (begin == std::string_view::npos) break;
        // find gives npos for the last word; min clamps it to the end of the search.
        const std::size_t end = std::min(search.find(' ', begin), search.size());
        if (!containsIgnoringCase(label, search.substr(begin, end - begin))) return false;
        at = end;
    }
    return true;
}

// Cat comes first only when the model has a transmit command; every non-network model always gets
// Dtr, Rts and Cm108.
std::vector<HamlibPtt> offeredPttMethods(const RigModel& model) {
    if (model.port == RigModelPort::Network) return {HamlibPtt::Cat};
    std::vector<HamlibPtt> methods;
    if (model.catPtt) methods.push_back(HamlibPtt::Cat);
    for (HamlibPtt p : {HamlibPtt::Dtr, HamlibPtt::Rts, HamlibPtt::Cm108}) methods.push_back(p);
    return methods;
}

// A model that gives no limits gets 1200 to 115200, eight speeds; one limited to 4800..38400 gets
// 4800, 9600, 19200, 38400.
std::vector<int> offeredSpeeds(const RigModel& model) {
    constexpr std::array<int, 11> kUsual{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    std::vector<int> speeds;
    if (model.port != RigModelPort::Serial) return speeds;
    const int slowest = model.slowestBaud > 0 ? model.slowestBaud : kUsual.front();
    const int fastest = model.fastestBaud > 0 ? model.fastestBaud : 115200;
    for (int speed : kUsual)
        if (speed >= slowest && speed <= fastest) speeds.push_back(speed);
    return speeds;
}

// "localhost" becomes "localhost:4532" and "[::1]" becomes "[::1]:4532"; a complete address is
// returned as typed; empty input fails as an empty host.
std::optional<std::string> rigctldAddress(std::string_view typed) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    const std::string fallbackPort = std::to_string(kRigctldDefaultPort);
    if (!typed.empty() && typed.front() == '[') {
        const std::size_t close = typed.find(']');
        // close < 3 rejects a bracket holding fewer than two characters, such as "[]" or "[a]".
        if (close == std::string_view::npos || close < 3) return std::nullopt;
        const std::string_view host = typed.substr(1, close - 1);
        if (host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) return std::nullopt;
        const std::string_view rest = typed.substr(close + 1);
        if (rest.empty()) return std::string(typed) + ":" + fallbackPort;
        if (rest.front() != ':' || !isPortNumber(rest.substr(1))) return std::nullopt;
        return std::string(typed);
    }
    const std::size_t colon = typed.find(':');
    const std::string_view host = typed.substr(0, colon);
    if (!isHostName(host)) return std::nullopt;
    if (colon == std::string_view::npos) return std::string(host) + ":" + fallbackPort;
    // "a:b:c" fails here, because "b:c" is not a port number.
    if (!isPortNumber(typed.substr(colon + 1))) return std::nullopt;
    return std::string(typed);
}

// The model must be chosen and be the very model described; models reached neither by serial nor
// by network need no port.
std::optional<std::string> settingsProblem(const HamlibSettings& settings, const RigModel& model) {
    if (settings.model <= 0 || settings.model != model.number) return "Choose a rig model from the list.";
    if (model.port == RigModelPort::Network) {
        if (!rigctldAddress(settings.port)) return "Type rigctld's address as host:port, e.g. localhost:4532.";
    } else if (model.port == RigModelPort::Serial && settings.port.empty()) {
        return "Choose the serial port the rig is connected to.";
    }
    const std::vector<HamlibPtt> offered = offeredPttMethods(model);
    if (std::find(offered.begin(), offered.end(), settings.ptt) == offered.end())
        return model.port == RigModelPort::Network ? "A rig behind rigctld is keyed as rigctld keys it: choose CAT."
                                                   : "This model cannot switch to transmit by command: choose DTR, "
                                                     "RTS or CM108.";
    // For a serial model an empty pttDevice means the rig's own port, so only other models must
    // name one.
    const bool byLine = settings.ptt == HamlibPtt::Dtr || settings.ptt == HamlibPtt::Rts;
    if (byLine && model.port != RigModelPort::Serial && settings.pttDevice.empty())
        return "This model has no serial port: give the serial port whose line keys the rig.";
    return std::nullopt;
}

// The sign is printed apart and the magnitude split into whole MHz and six-digit Hz: -1500 gives
// "-0.001500 MHz".
std::string dialText(const DialReading& dial) {
    char text[48];
    const std::int64_t hz = dial.hz < 0 ? -dial.hz : dial.hz;
    std::snprintf(text, sizeof text, "%s%lld.%06lld MHz", dial.hz < 0 ? "-" : "", static_cast<long long>(hz / 1000000),
                  static_cast<long long>(hz % 1000000));
    return dial.mode.empty() ? std::string(text) : std::string(text) + " " + dial.mode;
}

}  // namespace verevav
