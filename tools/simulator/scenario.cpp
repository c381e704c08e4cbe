/*
 * Turns scenario text into a Scenario: each line is decoded from UTF-8 to Windows-1252, split into
 * words, and dispatched on its first word either to a setup keyword (seed, start, default-snr,
 * station, link), to run, or, when it names a declared station, to an operator action. Each value
 * is checked as it is read, so a bad line fails at once with a ScenarioError carrying its line
 * number. All setup lines must come before the first action, and a station must be declared before
 * a link or action names it. After the last line, each oneway link whose way back no line names
 * gets an unheard entry for that direction. The exported checks are also used by the band when it
 * sets stations up and performs actions.
 */
#include "tools/simulator/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "state/windows1252.h"
#include "station/commands.h"

namespace verevav::sim {
namespace {

// Every parse error leaves through here; ScenarioError puts "line N: " in front of the message, so
// the number passed must be the line being read.
[[noreturn]] void fail(int line, const std::string& message) { throw ScenarioError(line, message); }

// Words separated by blanks; "quoted text" is one word with \n \t \b \r \\ \" escapes;
// "#" outside quotes starts a comment.
std::vector<std::string> words(const std::string& line, int number) {
    // A word ends only at a blank outside quotes, so quotes may sit inside a word: ab"c d"e gives
    // the one word abc de, and "" gives an empty word.
    std::vector<std::string> result;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // Only a # at the start of a word begins a comment; in d#x it is an ordinary character of
        // the word.
        if (line[i] == '#') break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            const char c = line[i++];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\\' && quoted && i < line.size()) {
                // Inside quotes a backslash takes the next character as an escape letter; outside
                // quotes, or as the last character of the line, the backslash is kept, and in the
                // latter case the line then fails as an unclosed quote.
                const char e = line[i++];
                // escapes and values are paired by position: the letter at index k of escapes
                // yields the byte at index k of values, so n gives a line feed.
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

// The whole text as a number, or nothing: no blanks, no trailing letters, no
// "nan" or "inf", nothing out of the range of the type.
template <typename T>
std::optional<T> wholeText(const std::string& text) {
    // from_chars takes no leading plus, so one is skipped here, and "+-5" or a lone "+" is
    // refused. Examples: "+12" gives 12; " 12" and "12x" give nothing.
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return std::nullopt;
    }
    if (first == last) return std::nullopt;
    T value{};
    // An out-of-range value is reported by from_chars as an error, so overflow gives nothing
    // rather than a clamped number; unsigned types also refuse a minus sign.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars reads "inf" and "nan" for floating types; they are refused here.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

double number(const std::string& text, int line, const std::string& what, double low, double high,
              const std::string& unit = "") {
    const std::optional<double> value = wholeText<double>(text);
    // Both bounds are allowed. Example: "-15" with -100 and 100 gives -15; "150" fails with "snr
    // needs a number from -100 to 100, not '150'".
    if (!value || *value < low || *value > high) {
        std::ostringstream range;
        range << low << " to " << high;
        fail(line, what + " needs a number" + (unit.empty() ? "" : " of " + unit) + " from " + range.str() + ", not '" +
                       text + "'");
    }
    return *value;
}

long long wholeNumber(const std::string& text, int line, const std::string& what, long long low, long long high) {
    // Like number but whole numbers only: "5.0" fails because from_chars for long long stops at
    // the dot.
    const std::optional<long long> value = wholeText<long long>(text);
    if (!value || *value < low || *value > high)
        fail(line, what + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                       text + "'");
    return *value;
}

std::pair<std::string, std::string> keyValue(const std::string& word, int line) {
    // Split at the first '=': "snr=-15" gives snr and -15. The value may be empty or hold more '='
    // signs; the key may not be empty.
    const auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) fail(line, "expected key=value, not '" + word + "'");
    return {word.substr(0, eq), word.substr(eq + 1)};
}

// Three whole numbers joined by the separator, each in its range.
bool threeNumbers(const std::string& text, char separator, int& a, int& b, int& c) {
    // second is npos both when there is no separator and when there is only one, so fewer than two
    // separators give false.
    const auto first = text.find(separator);
    const auto second = first == std::string::npos ? first : text.find(separator, first + 1);
    if (second == std::string::npos) return false;
    const auto digits = [](const std::string& part, int& value) {
        // At most four digits keeps stoi well inside int; a third separator, as in 1-2-3-4, leaves
        // a last part that fails the digit test.
        if (part.empty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), [](char d) { return d >= '0' && d <= '9'; }))
            return false;
        value = std::stoi(part);
        return true;
    };
    // The outputs are written part by part, so a, b or c may change even when false is returned.
    return digits(text.substr(0, first), a) && digits(text.substr(first + 1, second - first - 1), b) &&
           digits(text.substr(second + 1), c);
}

LocalTime parseStart(const std::vector<std::string>& w, int line) {
    LocalTime t;
    const char* usage = "start needs a date and a time: start 2026-12-14 13:45:00";
    if (w.size() != 3 || !threeNumbers(w[1], '-', t.year, t.month, t.day) ||
        !threeNumbers(w[2], ':', t.hour, t.minute, t.second))
        fail(line, usage);
    // Gregorian leap years: 2024 is one, 2100 is not, 2000 is; so 2100-02-29 is refused below.
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > days[t.month - 1])
        fail(line, "start: " + w[1] + " is not a date from 1970-01-01 to 9999-12-31");
    // The fields are digits only and cannot be negative, so only the upper bounds need checking.
    if (t.hour > 23 || t.minute > 59 || t.second > 59) fail(line, "start: " + w[2] + " is not a time of day");
    return t;
}

// A link's way back that a "oneway" link leaves without a path, unless another line names it.
struct WayBack {
    // from and to are already reversed: a oneway link A B records the way from B to A.
    std::string from, to;
    int line;
};

void parseLink(Scenario& s, std::vector<WayBack>& waysBack, const std::vector<std::string>& w, int line) {
    if (w.size() < 3) fail(line, "link needs two stations: link A B snr=-15 [offset=0.5] [oneway]");
    LinkSpec link;
    link.from = w[1];
    link.to = w[2];
    link.line = line;
    bool oneWay = false;
    bool hasSnr = false;
    // After the two station names come key=value pairs and the flag oneway, in any order; a key
    // given twice keeps its last value.
    for (std::size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "oneway") {
            oneWay = true;
            continue;
        }
        const auto [key, value] = keyValue(w[i], line);
        if (key == "snr") {
            hasSnr = true;
            // snr=none keeps the entry but marks it unheard, which the band turns into a gain of
            // 0.
            if (value == "none") link.heard = false;
            else link.snrDb = number(value, line, "snr", -100, 100);
        } else if (key == "offset") {
            link.offsetHz = number(value, line, "offset", -1000, 1000);
        } else {
            fail(line, "a link knows snr, offset and oneway, not '" + key + "'");
        }
    }
    if (!hasSnr) fail(line, "link needs snr=DB (or snr=none)");
    s.links.push_back(link);
    // A two-way link is stored as two entries, the second a copy with from and to swapped and the
    // same snr and offset; a oneway link stores one entry and leaves its way back for
    // parseScenario to settle after the last line.
    if (oneWay) {
        waysBack.push_back({link.to, link.from, line});
    } else {
        std::swap(link.from, link.to);
        s.links.push_back(link);
    }
}

// How many arguments each action takes.
int argumentCount(const std::string& verb) {
    // The count must match exactly; parseScenario refuses any other number of arguments. -1 marks
    // an unknown verb.
    static const std::map<std::string, int> counts = {
        {"type", 1}, {"press", 1}, {"menu", 1}, {"select", 1}, {"popup", 1}, {"drop", 2},
        {"data", 1}, {"send-file", 1}, {"close-alert", 0}, {"squelch", 1},
        {"drop-picture", 1}, {"close-picture-send", 0}};
    const auto it = counts.find(verb);
    return it == counts.end() ? -1 : it->second;
}

// Why "menu" cannot carry out this id; empty when it can. The station carries
// out the items of the main menu and of the screens' popup menus, except
// those that only the window can (dialogs, windows, help pages, the
// clipboard, other programs), which the simulator does not have.
std::string menuItemRefusal(long long id) {
    const std::string refused = "is not a menu item that the simulator carries out";
    // Ids outside 0 to 99999 are refused before the lookup, which also keeps the cast to int in
    // range.
    const OperatorAction* action = id >= 0 && id <= 99999 ? operatorAction(static_cast<int>(id)) : nullptr;
    // Only actions placed in the main menu or a screen popup pass; buttons and command-popup items
    // are refused here even though they exist.
    if (!action || (action->place != ActionPlace::Menu && action->place != ActionPlace::ScreenPopup)) return refused;
    if (!action->run) return refused + ": the window does (a dialog, a window, the clipboard)";
    return "";
}

// The command popup's characters and ids, as an error names them.
std::string popupItemsText() {
    std::string characters;
    int first = 0, last = 0;
    // first starts at 0 as a mark for "none seen yet" and then keeps the smallest command-popup
    // id; last keeps the largest.
    for (const OperatorAction& action : operatorActions()) {
        if (action.place != ActionPlace::CommandPopup) continue;
        characters += std::string(1, action.character) + " ";
        first = first == 0 ? action.id : std::min(first, action.id);
        last = std::max(last, action.id);
    }
    std::string missing;
    // Ids inside the range that are not command-popup items are named. Example: popup ids 5, 6 and
    // 8 give "... or the ids 5 to 8 (not 7)".
    for (int id = first; id <= last; ++id)
        if (const OperatorAction* action = operatorAction(id); !action || action->place != ActionPlace::CommandPopup)
            missing += (missing.empty() ? "" : ", ") + std::to_string(id);
    return characters + "or the ids " + std::to_string(first) + " to " + std::to_string(last) +
           (missing.empty() ? "" : " (not " + missing + ")");
}

// A path that a scenario names inside a station's folder: relative, without
// ".." and naming a file (not ending in "/" or ".").
void checkInsidePath(const std::string& text, int line, const std::string& what) {
    // Only the text is checked here; the band checks the real folder again when the action runs.
    // Examples: a/b.txt passes; /x, a/../b, a/ and a/. fail.
    const std::filesystem::path path(text);
    if (text.empty()) fail(line, what + " needs a file name");
    if (path.has_root_path()) fail(line, what + " " + text + ": a path inside the station's folder may not begin with /");
    for (const auto& part : path)
        if (part == "..") fail(line, what + " " + text + ": a path may not lead out of the station's folder with ..");
    if (!path.has_filename() || path.filename() == ".") fail(line, what + " " + text + " names no file");
}

void checkAction(const std::vector<std::string>& w, int line) {
    // parseScenario calls this only after the argument count matched, so w[2] exists for every
    // verb tested here.
    const std::string& verb = w[1];
    if (verb == "press" && buttonId(w[2]) < 0) fail(line, "unknown button '" + w[2] + "'");
    if (verb == "menu") {
        const std::optional<long long> id = wholeText<long long>(w[2]);
        if (!id) fail(line, "menu needs the id of a menu item, not '" + w[2] + "'");
        // 203 gets its own message before the general refusal, naming the verb that does its work.
        if (*id == 203) fail(line, "menu 203 opens the file chooser: use send-file PATH");
        if (const std::string refusal = menuItemRefusal(*id); !refusal.empty()) fail(line, "menu " + w[2] + " " + refusal);
    }
    if (verb == "popup" && popupCommandId(w[2]) < 0) fail(line, "popup knows " + popupItemsText() + ", not '" + w[2] + "'");
    if (verb == "drop") checkInsidePath(w[2], line, "drop");
    if (verb == "send-file") checkInsidePath(w[2], line, "send-file");
    if (verb == "drop-picture") checkInsidePath(w[2], line, "drop-picture");
    // The result is dropped: this only checks the range, and the band reads the number again when
    // the action runs.
    if (verb == "squelch") wholeNumber(w[2], line, "squelch", 0, 999);
}

bool isKeyword(const std::string& word) {
    // A station may not be named like a keyword, because parseScenario matches a line's first word
    // against the keywords before the station names.
    return word == "seed" || word == "start" || word == "default-snr" || word == "station" || word == "link" || word == "run";
}

}  // namespace

// The message may carry scenario words, which are Windows-1252 bytes after decoding; printableUtf8
// makes them readable UTF-8 in the error text.
ScenarioError::ScenarioError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + printableUtf8(message)) {}

const std::vector<std::string>& stationSettingNames() {
    // These are the same 17 keys that stationSettingError accepts; any other key is refused there.
    static const std::vector<std::string> names = {
        "callsign", "qth", "qtc", "locator", "sounding", "speed", "spacing", "active", "txinhibit", "retries",
        "suppress", "soundingtext", "prop", "interval", "hits", "squelch", "receiver"};
    return names;
}

int buttonId(const std::string& name) {
    // Names match case-sensitively: "tx" is not TX.
    static const std::map<std::string, int> ids = {{"TX", kTxButton},        {"RX", kRxButton},
                                                   {"PAUSE", kPauseButton},  {"QTC", kQtcButton},
                                                   {"QTH", kQthButton},      {"ACTIVE", kActiveButton},
                                                   {"SAVE", kSaveButton},    {"SOUND", kSoundButton},
                                                   {"MSG_RX", kMsgRxButton}};
    if (const auto it = ids.find(name); it != ids.end()) return it->second;
    // Any picture button by its id, the notch buttons among them.
    const std::optional<long long> id = wholeText<long long>(name);
    // A number counts as an id only when it names a button action that can run; 0, negative ids
    // and ids above 99999 give -1.
    const OperatorAction* action = id && *id > 0 && *id <= 99999 ? operatorAction(static_cast<int>(*id)) : nullptr;
    return action && action->place == ActionPlace::Button && action->run ? action->id : -1;
}

std::string stationSettingError(const std::string& key, const std::string& value) {
    // oneOf compares whole strings, so "0.50" does not match "0.5"; an empty result means the
    // value suits.
    const auto oneOf = [&](std::initializer_list<const char*> choices) -> std::string {
        std::string list;
        for (const char* c : choices) {
            if (value == c) return "";
            list += (list.empty() ? "" : ", ") + std::string(c);
        }
        return key + " is one of " + list + ", not '" + value + "'";
    };
    const auto text = [&](std::size_t capacity) -> std::string {
        // The search set is built with its length so that it holds a NUL as well as the two line
        // ends.
        if (value.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) return key + " may not hold a line end";
        // The size is counted in bytes, which after decoding are Windows-1252 characters, one byte
        // each.
        if (value.size() > capacity) return key + " holds at most " + std::to_string(capacity) + " characters";
        return "";
    };
    if (key == "callsign") return text(79);
    if (key == "qth" || key == "qtc" || key == "locator" || key == "sounding") return text(255);
    if (key == "speed") return oneOf({"1", "0.5", "0.25"});
    if (key == "spacing") return oneOf({"3", "4"});
    if (key == "active" || key == "txinhibit" || key == "suppress" || key == "soundingtext" || key == "prop")
        return oneOf({"on", "off"});
    if (key == "retries") return oneOf({"10", "20", "100"});
    if (key == "interval") return oneOf({"1", "10", "30"});
    if (key == "hits") return oneOf({"3", "6"});
    if (key == "receiver") return oneOf({"standard", "deep"});
    if (key == "squelch") {
        // The same range as the squelch action: 0 to 999.
        const std::optional<long long> row = wholeText<long long>(value);
        if (!row || *row < 0 || *row > 999) return "squelch needs a whole number from 0 to 999, not '" + value + "'";
        return "";
    }
    return "unknown station setting '" + key + "'";
}

bool plainStationName(const std::string& name) {
    // No dot is allowed, so a name can never be "." or ".." and always names a folder directly
    // under the output folder.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

int popupCommandId(const std::string& item) {
    // A single character is tried first as a popup character; popupCommand gives 0 when there is
    // none, and the text is then tried as an id, so "7" may name either.
    if (item.size() == 1)
        if (const int id = popupCommand(item[0]); id != 0) return id;
    const std::optional<long long> id = wholeText<long long>(item);
    const OperatorAction* action = id && *id > 0 && *id <= 99999 ? operatorAction(static_cast<int>(*id)) : nullptr;
    return action && action->place == ActionPlace::CommandPopup ? action->id : -1;
}

std::optional<std::uint64_t> seedValue(const std::string& text) {
    // wholeText would accept a leading "+", which a seed refuses; unsigned from_chars refuses "-",
    // so only plain digits pass.
    if (text.empty() || text[0] == '+') return std::nullopt;
    return wholeText<std::uint64_t>(text);
}

Scenario parseScenario(const std::string& text) {
    Scenario s;
    std::vector<WayBack> waysBack;
    // When the text begins with the three bytes in bom, they are dropped before the lines are
    // read.
    const std::string bom = "\xef\xbb\xbf";
    std::istringstream lines(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    std::string raw;
    // Every line read is counted, blank and comment lines too, so error numbers match the file's
    // lines starting from 1.
    int line = 0;
    const auto known = [&](const std::string& name) {
        return std::any_of(s.stations.begin(), s.stations.end(), [&](const StationSpec& st) { return st.name == name; });
    };
    while (std::getline(lines, raw)) {
        ++line;
        // Decoding comes before splitting, so words, quotes and escapes work on Windows-1252
        // bytes; a trailing \r from a CRLF file is a blank to words.
        const std::optional<std::string> decoded = utf8ToWindows1252(raw);
        if (!decoded) fail(line, "the line is not UTF-8 text, or holds a character that Windows-1252 does not have");
        const std::vector<std::string> w = words(*decoded, line);
        if (w.empty()) continue;
        const std::string& head = w[0];
        // run is itself an action, so any setup keyword after the first run or station action is
        // refused.
        if (isKeyword(head) && head != "run" && !s.actions.empty())
            fail(line, head + " belongs before the first action: stations and links are set up at time 0");
        if (head == "seed") {
            if (w.size() != 2) fail(line, "seed needs one number");
            const std::optional<std::uint64_t> seed = seedValue(w[1]);
            if (!seed) fail(line, "seed needs a whole number from 0 to 18446744073709551615, not '" + w[1] + "'");
            s.seed = *seed;
        } else if (head == "start") {
            s.start = parseStart(w, line);
        } else if (head == "default-snr") {
            if (w.size() != 2) fail(line, "default-snr needs one number (or none)");
            // "none" sets defaultHeard false and leaves defaultSnrDb as it was; the band then
            // gives every pair without a link line a gain of 0.
            s.defaultHeard = w[1] != "none";
            if (s.defaultHeard) s.defaultSnrDb = number(w[1], line, "default-snr", -100, 100);
        } else if (head == "station") {
            if (w.size() < 2) fail(line, "station needs a name");
            if (!plainStationName(w[1]))
                fail(line, "station '" + w[1] + "': a name is up to 64 letters, digits, - and _ (it names the station's folder)");
            if (isKeyword(w[1])) fail(line, "station " + w[1] + ": the name is a keyword");
            // Links and actions find stations by name, and each owns a folder of that name, so a
            // name may appear once.
            if (known(w[1])) fail(line, "station " + w[1] + " is declared twice");
            // Settings are kept as text in a map, so a key given twice on one line keeps its last
            // value; each value is checked before it is stored.
            StationSpec st{w[1], {}, line};
            for (std::size_t i = 2; i < w.size(); ++i) {
                const auto [key, value] = keyValue(w[i], line);
                if (const std::string error = stationSettingError(key, value); !error.empty())
                    fail(line, "station " + w[1] + ": " + error);
                st.settings[key] = value;
            }
            s.stations.push_back(st);
        } else if (head == "link") {
            // Checked here only when both names are present; with fewer words parseLink fails with
            // its usage text. A link line must therefore follow both station lines.
            if (w.size() >= 3 && (!known(w[1]) || !known(w[2])))
                fail(line, "link names a station that is not declared (yet)");
            if (w.size() >= 3 && w[1] == w[2]) fail(line, "a link joins two different stations");
            parseLink(s, waysBack, w, line);
        } else if (head == "run") {
            if (w.size() != 2) fail(line, "run needs a number of seconds");
            // The value is checked here but stored as text; the band reads it again when the
            // action runs.
            number(w[1], line, "run", 0, kLongestRunSeconds, "seconds");
            s.actions.push_back({line, "", "run", {w[1]}});
        } else if (known(head)) {
            if (w.size() < 2) fail(line, "what should " + head + " do?");
            const int count = argumentCount(w[1]);
            if (count < 0) fail(line, "unknown action '" + w[1] + "'");
            // w holds the station, the verb and then the arguments, so the argument count is the
            // size minus 2.
            if (static_cast<int>(w.size()) - 2 != count)
                fail(line, w[1] + " takes " + std::to_string(count) + " argument(s)");
            checkAction(w, line);
            s.actions.push_back({line, head, w[1], std::vector<std::string>(w.begin() + 2, w.end())});
        } else {
            fail(line, "unknown word '" + head + "' (not a keyword nor a declared station)");
        }
    }
    if (s.stations.empty()) fail(std::max(line, 1), "the scenario ends without declaring a station");
    // The way back of a oneway link has no path, unless a line of its own names it.
    for (const WayBack& back : waysBack) {
        // Any entry from back.from to back.to counts, even one declared after the oneway line, so
        // a later link B A keeps its own snr.
        const bool named = std::any_of(s.links.begin(), s.links.end(), [&](const LinkSpec& l) {
            return l.from == back.from && l.to == back.to;
        });
        if (!named) {
            // The added entry is unheard and takes the oneway line's number, so messages about it
            // point there.
            LinkSpec none{back.from, back.to};
            none.heard = false;
            none.line = back.line;
            s.links.push_back(none);
        }
    }
    return s;
}

}  // namespace verevav::sim
