/*
 * Collects the simulated band's record: whole events go straight into lines_, while stream
 * characters gather in open_, one entry per station and kind, until an event of that station, a
 * pause of more than five seconds or a flush closes them into one quoted line stamped with the
 * sample of their first character. Because a stream joins lines_ only when it closes, after events
 * that came later in time, text() sorts by sample before printing.
 */
#include "tools/simulator/transcript.h"

#include <algorithm>
#include <cstdio>

#include "modem/modem_constants.h"
#include "state/windows1252.h"

namespace verevav::sim {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                if (c < 32 || c == 127) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void Transcript::event(std::int64_t sample, const std::string& station, const std::string& kind, const std::string& text) {
    // Closing this station's open streams first puts the characters it gathered before the event
    // ahead of it in lines_.
    flush(station);
    lines_.push_back({sample, station, kind, text});
}

void Transcript::stream(std::int64_t sample, const std::string& station, const std::string& kind, std::string_view text) {
    constexpr std::int64_t kPause = 5 * kSampleRate;
    auto key = std::make_pair(station, kind);
    auto it = open_.find(key);
    // The pause is measured from the last characters, not the first: characters at 0 s and 6 s
    // make two lines; at 0, 4 and 8 s they make one.
    if (it != open_.end() && sample - it->second.last > kPause) {
        close(it);
        it = open_.end();
    }
    // A new line keeps its first sample, which stamps it, and a rising order number that flush
    // uses.
    if (it == open_.end()) it = open_.emplace(key, Open{sample, sample, "", opened_++}).first;
    it->second.text.append(text);
    it->second.last = sample;
}

void Transcript::close(std::map<std::pair<std::string, std::string>, Open>::iterator it) {
    lines_.push_back({it->second.sample, it->first.first, it->first.second, quoted(it->second.text)});
    open_.erase(it);
}

void Transcript::flush(const std::string& station) {
    // This station's open lines, in the order they were opened.
    std::vector<decltype(open_)::iterator> closing;
    for (auto it = open_.begin(); it != open_.end(); ++it)
        if (it->first.first == station) closing.push_back(it);
    // open_ is ordered by station and kind; sorting by order restores the order in which the
    // streams began.
    std::sort(closing.begin(), closing.end(), [](auto a, auto b) { return a->second.order < b->second.order; });
    for (auto it : closing) close(it);
}

void Transcript::flush() {
    std::vector<std::string> stations;
    for (const auto& [key, open] : open_) stations.push_back(key.first);
    for (const auto& station : stations) flush(station);
}

std::string Transcript::text() const {
    std::vector<TranscriptLine> sorted = lines_;
    // stable_sort keeps lines with the same sample in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.sample < b.sample; });
    std::string out;
    for (const auto& line : sorted) {
        char time[32];
        std::snprintf(time, sizeof time, "%9.3f", static_cast<double>(line.sample) / kSampleRate);
        out += std::string(time) + "  " + line.station + "  " + line.kind + ": " + printableUtf8(line.text) + "\n";
    }
    return out;
}

}  // namespace verevav::sim
