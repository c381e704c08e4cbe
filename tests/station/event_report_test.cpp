// The station's events: told once each, in the order things happened, with
// what a listener needs (who, what text, which mode).

#include "tests/station/station_fixture.h"

#include <vector>

#include "station/commands.h"
#include "station/event_report.h"

namespace verevav {
namespace {

// Adds two read-only views of the fixture's recorded events: the kinds alone, in arrival order,
// and the whole events of one kind.
class StationEventsTest : public StationFixture {
protected:
    std::vector<EventKind> kinds() const {
        std::vector<EventKind> out;
        for (const StationEvent& e : events.events) out.push_back(e.kind);
        return out;
    }
    std::vector<StationEvent> of(EventKind kind) const {
        std::vector<StationEvent> out;
        for (const StationEvent& e : events.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
};

TEST_F(StationEventsTest, ACallIsToldAsHeaderHeardListAndMessageInThatOrder) {
    // Cleared first, so events left from the fixture's start-up do not shift the indices read
    // below.
    events.events.clear();
    receiveFrom("G0ABC", "nocall?");
    ASSERT_EQ(kinds(), (std::vector{EventKind::Header, EventKind::HeardList, EventKind::Message}));
    EXPECT_EQ(events.events[0].callsign, "G0ABC");
    // The list event carries the whole heard list, with allcall ahead of the new caller, not just
    // the name just added.
    EXPECT_EQ(events.events[1].items, (std::vector<std::string>{"allcall", "G0ABC"}));
    EXPECT_EQ(events.events[2].callsign, "G0ABC");
    // A prefix check, because the message text can carry more after what was sent.
    EXPECT_TRUE(events.events[2].text.starts_with("nocall?")) << events.events[2].text;

    // Heard again: the list does not change, so it is not told again.
    events.events.clear();
    receiveFrom("G0ABC", "allcall hello");
    EXPECT_EQ(kinds(), (std::vector{EventKind::Header, EventKind::Message}));

    // Noise without a header is no message.
    events.events.clear();
    // The text ends with the end mark but has no header, so not even a header event is told.
    receive("xyz  \b  ");
    EXPECT_TRUE(events.events.empty());
}

TEST_F(StationEventsTest, FilesAndAlertsAreToldOnlyWhenTheyArrive) {
    events.events.clear();
    receiveFrom("G0ABC", "nocall#[notes.txt]hello");
    transmitWindow.replace("");  // the ack went out
    receiveFrom("G0ABC", "nocall#[../notes.txt]refused");  // not stored: no file event
    transmitWindow.replace("");
    // Of the three calls, only this one, marked by the bar, is an alert; its text starts with what
    // followed the mark.
    receiveFrom("G0ABC", "nocall|need help");
    const auto files = of(EventKind::FileReceived);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].text, "notes.txt");
    EXPECT_EQ(files[0].callsign, "G0ABC");
    // The detail holds the stored file's full path in the Shared folder, not just its name.
    EXPECT_EQ(std::filesystem::path(files[0].detail), folder / "Shared" / "notes.txt");
    const auto alerts = of(EventKind::AlertReceived);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].callsign, "G0ABC");
    EXPECT_TRUE(alerts[0].text.starts_with("need help"));
}

TEST_F(StationEventsTest, ATransmissionIsToldWithItsFramedTextAndWhatWasSent) {
    // The clear channel lets the transmit command key up at once; speed 1.0 makes one symbol last
    // 8000 samples.
    setSquelchLevel(500);  // a quiet channel
    station->modem.symbolLengthFactor = 1.0f;
    station->reported.speed = 1.0f;
    transmitWindow.type("hi");
    events.events.clear();
    runCommand(*station, kTxButton);
    ASSERT_EQ(kinds(), (std::vector{EventKind::RunMode, EventKind::TransmitStarted}));
    EXPECT_EQ(events.events[0].detail, "tx");
    const std::string framed = " \nnocall:a3hi  \b  ";
    EXPECT_EQ(events.events[1].text, framed);

    std::vector<float> samples(8000 * 4);  // a few symbols at 1 baud
    transmitAudio(*station, samples);
    const std::string left = transmitWindow.text();
    // Some characters have been used up by the audio callback, which is what the ended event
    // counts.
    ASSERT_LT(left.size(), framed.size());

    events.events.clear();
    runCommand(*station, kRxButton);
    ASSERT_EQ(kinds(), (std::vector{EventKind::TransmitEnded, EventKind::RunMode}));
    // The ended text is the framed text's first part: with 18 framed characters and 15 left, it is
    // the 3 characters " \nn".
    EXPECT_EQ(events.events[0].text, framed.substr(0, framed.size() - left.size()));
    EXPECT_EQ(events.events[0].detail, "rx");
    EXPECT_EQ(events.events[1].detail, "rx");

    // From receive to pause no transmission ended; the same mode again is no change.
    events.events.clear();
    // Only the first pause changes the mode; the second tells nothing, and neither tells a
    // transmission end.
    runCommand(*station, kPauseButton);
    runCommand(*station, kPauseButton);
    ASSERT_EQ(kinds(), (std::vector{EventKind::RunMode}));
    EXPECT_EQ(events.events[0].detail, "pause");

    // The next transmission tells only its own characters.
    transmitWindow.replace("x");
    runCommand(*station, kTxButton);
    events.events.clear();
    runCommand(*station, kRxButton);
    EXPECT_EQ(of(EventKind::TransmitEnded).at(0).text, "");
}

TEST_F(StationEventsTest, TheSpeedIsToldOnceForEachChange) {
    events.events.clear();
    // The repeated click tells no second change, so the clicks give only the details 0.25 and then
    // 1.
    for (int id : {447, 447, 445}) {
        clickControl(station->clicks, id);
        // Clicks only queue; the speed changes when the queue is run.
        runQueuedClicks(*station);
    }
    receiveFrom("G0ABC", "nocall<");  // one step slower, asked from the air
    // The pause click changes the run mode, not the speed, so it adds nothing to the list.
    clickControl(station->clicks, kPauseButton);
    runQueuedClicks(*station);
    std::vector<std::string> told;
    for (const StationEvent& e : of(EventKind::Speed)) told.push_back(e.detail);
    EXPECT_EQ(told, (std::vector<std::string>{"0.25", "1", "0.5"}));
}

TEST_F(StationEventsTest, DecodedCharactersMakeLinesWhileTheSquelchIsOpen) {
    struct Step {
        std::string chars;
        Squelch squelch;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> lines;
        std::size_t characters;
    };
    // Every decoded character counts while the squelch is not closed, line ends included; the
    // 5000-character line is split into 4096 and 904.
    const Case cases[] = {
        {"line feeds and returns end lines; empty ones are none", {{"ab\ncd\r\n\n", Squelch::Open}}, {"ab", "cd"}, 8},
        {"the end mark ends a line", {{"ab\bc", Squelch::Open}}, {"ab"}, 4},
        {"the squelch closing ends a line, and closed it tells nothing",
         {{"ab", Squelch::Open}, {"zz", Squelch::Closed}, {"c", Squelch::OnLine}},
         {"ab"},
         3},
        {"a long line in pieces", {{std::string(5000, 'x'), Squelch::Open}, {"\n", Squelch::Open}},
         {std::string(4096, 'x'), std::string(904, 'x')}, 5001},
    };
    for (const Case& c : cases) {
        events.events.clear();
        // Cleared so a line left unfinished by the previous case, such as "c", does not join the
        // next one.
        station->reported.line.clear();
        for (const Step& step : c.steps)
            for (char ch : step.chars) reportDecodedCharacter(*station, static_cast<unsigned char>(ch), step.squelch);
        std::vector<std::string> lines;
        for (const StationEvent& e : of(EventKind::Line)) lines.push_back(e.text);
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(of(EventKind::Character).size(), c.characters) << c.what;
    }
}

TEST_F(StationEventsTest, TheDialFrequencyIsToldWhenItChanges) {
    events.events.clear();
    // The repeated frequency tells nothing, so only two events come out, the second for the new
    // dial.
    for (std::int64_t hz : {14070000, 14070000, 7040000}) reportDialFrequency(*station, hz);
    const auto told = of(EventKind::DialFrequency);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].number, 7040000);
}

}  // namespace
}  // namespace verevav
