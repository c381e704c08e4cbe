#pragma once
// What happened on the simulated band, line by line with the virtual time.
// Character streams (what a station sent, what appeared on its screens) are
// gathered into one line until that station does something else.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace verevav::sim {

struct TranscriptLine {
    std::int64_t sample;
    std::string station;
    std::string kind;
    std::string text;
};

class Transcript {
public:
    // A whole event, shown as it is.
    void event(std::int64_t sample, const std::string& station, const std::string& kind, const std::string& text);
    // Characters of a stream; shown quoted, with control characters escaped.
    // A pause of more than five seconds starts a new line.
    void stream(std::int64_t sample, const std::string& station, const std::string& kind, std::string_view text);
    void flush();
    // All lines in time order, as UTF-8 text: the stations' Windows-1252 bytes
    // converted, control characters and undefined codes as escapes like \x81.
    std::string text() const;
    // The lines as the stations gave them, in Windows-1252.
    const std::vector<TranscriptLine>& lines() const { return lines_; }

private:
    void flush(const std::string& station);
    struct Open {
        std::int64_t sample;
        std::int64_t last;
        std::string text;
        std::size_t order;
    };
    void close(std::map<std::pair<std::string, std::string>, Open>::iterator it);
    std::vector<TranscriptLine> lines_;
    std::map<std::pair<std::string, std::string>, Open> open_;
    std::size_t opened_ = 0;
};

// "text" with \n, \b, \t, \r, \\ and \" escaped, and other control codes as \xNN;
// the bytes from 128 up are left for text() to convert.
std::string quoted(std::string_view text);

}  // namespace verevav::sim
