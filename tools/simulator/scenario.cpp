#include "tools/simulator/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace verevav::sim {
namespace {

[[noreturn]] void fail(int line, const std::string& message) {
    throw ScenarioError("line " + std::to_string(line) + ": " + message);
}

// Words separated by blanks; "quoted text" is one word with \n \t \b \r \\ \" escapes;
// "#" outside quotes starts a comment.
std::vector<std::string> words(const std::string& line, int number) {
    std::vector<std::string> result;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            const char c = line[i++];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\\' && quoted && i < line.size()) {
                const char e = line[i++];
                const std::string escapes = "ntbr\\\"";
                const std::string values = "\n\t\b\r\\\"";
                const auto at = escapes.find(e);
                if (at == std::string::npos) fail(number, std::string("unknown escape \\") + e);
                word += values[at];
            } else {
                word += c;
            }
        }
        if (quoted) fail(number, "a quote is not closed");
        result.push_back(word);
    }
    return result;
}

double number(const std::string& text, int line, const std::string& what) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') fail(line, what + " needs a number, not '" + text + "'");
    return value;
}

std::pair<std::string, std::string> keyValue(const std::string& word, int line) {
    const auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) fail(line, "expected key=value, not '" + word + "'");
    return {word.substr(0, eq), word.substr(eq + 1)};
}

LocalTime parseStart(const std::vector<std::string>& w, int line) {
    LocalTime t;
    if (w.size() != 3 || std::sscanf(w[1].c_str(), "%d-%d-%d", &t.year, &t.month, &t.day) != 3 ||
        std::sscanf(w[2].c_str(), "%d:%d:%d", &t.hour, &t.minute, &t.second) != 3)
        fail(line, "start needs a date and a time: start 2026-12-14 13:45:00");
    return t;
}

void parseLink(Scenario& s, const std::vector<std::string>& w, int line) {
    if (w.size() < 3) fail(line, "link needs two stations: link A B snr=-15 [offset=0.5] [oneway]");
    LinkSpec link;
    link.from = w[1];
    link.to = w[2];
    bool oneWay = false;
    bool hasSnr = false;
    for (std::size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "oneway") {
            oneWay = true;
            continue;
        }
        const auto [key, value] = keyValue(w[i], line);
        if (key == "snr") {
            hasSnr = true;
            if (value == "none") link.heard = false;
            else link.snrDb = number(value, line, "snr");
        } else if (key == "offset") {
            link.offsetHz = number(value, line, "offset");
        } else {
            fail(line, "a link knows snr, offset and oneway, not '" + key + "'");
        }
    }
    if (!hasSnr) fail(line, "link needs snr=DB (or snr=none)");
    s.links.push_back(link);
    if (!oneWay) {
        std::swap(link.from, link.to);
        s.links.push_back(link);
    }
}

// How many arguments each action takes.
int argumentCount(const std::string& verb) {
    static const std::map<std::string, int> counts = {
        {"type", 1}, {"press", 1}, {"menu", 1}, {"select", 1}, {"popup", 1}, {"drop", 2},
        {"data", 1}, {"send-file", 1}, {"close-alert", 0}, {"squelch", 1}};
    const auto it = counts.find(verb);
    return it == counts.end() ? -1 : it->second;
}

}  // namespace

const std::vector<std::string>& stationSettingNames() {
    static const std::vector<std::string> names = {
        "callsign", "qth", "qtc", "locator", "sounding", "speed", "spacing", "active", "txinhibit", "retries",
        "suppress", "soundingtext", "prop", "interval", "hits", "squelch"};
    return names;
}

int buttonId(const std::string& name) {
    static const std::map<std::string, int> ids = {{"TX", kTxButton},        {"RX", kRxButton},
                                                   {"PAUSE", kPauseButton},  {"QTC", kQtcButton},
                                                   {"QTH", kQthButton},      {"ACTIVE", kActiveButton},
                                                   {"SAVE", kSaveButton},    {"SOUND", kSoundButton},
                                                   {"MSG_RX", kMsgRxButton}};
    const auto it = ids.find(name);
    return it == ids.end() ? -1 : it->second;
}

Scenario parseScenario(const std::string& text) {
    Scenario s;
    std::istringstream lines(text);
    std::string raw;
    int line = 0;
    const auto known = [&](const std::string& name) {
        return std::any_of(s.stations.begin(), s.stations.end(), [&](const StationSpec& st) { return st.name == name; });
    };
    while (std::getline(lines, raw)) {
        ++line;
        const std::vector<std::string> w = words(raw, line);
        if (w.empty()) continue;
        const std::string& head = w[0];
        if (head == "seed") {
            if (w.size() != 2) fail(line, "seed needs one number");
            s.seed = static_cast<std::uint64_t>(number(w[1], line, "seed"));
        } else if (head == "start") {
            s.start = parseStart(w, line);
        } else if (head == "default-snr") {
            if (w.size() != 2) fail(line, "default-snr needs one number");
            s.defaultSnrDb = number(w[1], line, "default-snr");
        } else if (head == "station") {
            if (w.size() < 2) fail(line, "station needs a name");
            if (known(w[1])) fail(line, "station " + w[1] + " is declared twice");
            StationSpec st{w[1], {}};
            for (std::size_t i = 2; i < w.size(); ++i) {
                const auto [key, value] = keyValue(w[i], line);
                const auto& names = stationSettingNames();
                if (std::find(names.begin(), names.end(), key) == names.end()) fail(line, "unknown station setting '" + key + "'");
                st.settings[key] = value;
            }
            s.stations.push_back(st);
        } else if (head == "link") {
            parseLink(s, w, line);
            if (!known(w[1]) || !known(w[2])) fail(line, "link names a station that is not declared (yet)");
        } else if (head == "run") {
            if (w.size() != 2 || number(w[1], line, "run") < 0) fail(line, "run needs a number of seconds");
            s.actions.push_back({line, "", "run", {w[1]}});
        } else if (known(head)) {
            if (w.size() < 2) fail(line, "what should " + head + " do?");
            const int count = argumentCount(w[1]);
            if (count < 0) fail(line, "unknown action '" + w[1] + "'");
            if (static_cast<int>(w.size()) - 2 != count)
                fail(line, w[1] + " takes " + std::to_string(count) + " argument(s)");
            if (w[1] == "press" && buttonId(w[2]) < 0) fail(line, "unknown button '" + w[2] + "'");
            s.actions.push_back({line, head, w[1], std::vector<std::string>(w.begin() + 2, w.end())});
        } else {
            fail(line, "unknown word '" + head + "' (not a keyword nor a declared station)");
        }
    }
    if (s.stations.empty()) throw ScenarioError("the scenario declares no station");
    return s;
}

}  // namespace verevav::sim
