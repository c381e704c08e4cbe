// Reading scenario files: what is refused (always with the line it is on),
// what is accepted, and how links and texts come out.

#include <gtest/gtest.h>

#include <limits>

#include "station/commands.h"
#include "tools/simulator/scenario.h"

namespace verevav::sim {
namespace {

// The message of the error the text raises; empty when it parses.
std::string errorOf(const std::string& text) {
    // Only ScenarioError is caught, so any other exception escapes and fails the test instead of
    // counting as a refusal.
    try {
        parseScenario(text);
    } catch (const ScenarioError& e) {
        return e.what();
    }
    return "";
}

TEST(ScenarioParse, RefusedLinesNameTheirLine) {
    const std::string two = "station A callsign=G0ABC\nstation B callsign=DL1XYZ\n";  // lines 1 and 2
    struct Case {
        std::string text;
        // Only the start of the message is compared, so whatever explanation follows it is not
        // fixed by these cases.
        std::string expected;  // the start of the message
    };
    // 18446744073709551616 is one more than the largest std::uint64_t, so it is refused while
    // AcceptedForms takes 18446744073709551615. 2026-02-29 is refused because 2026 is not a leap
    // year, while 2028-02-29 is accepted. A run value of nan gets the range message, and the other
    // bad values get only its start.
    const Case cases[] = {
        // Station names are folder names under --out.
        {"station ..", "line 1: station '..'"},
        {"station /tmp/verevav-victim", "line 1: station '/tmp/verevav-victim'"},
        {"station a/b", "line 1: station 'a/b'"},
        {"station .", "line 1: station '.'"},
        {"station run", "line 1: station run: the name is a keyword"},
        {two + "station A", "line 3: station A is declared twice"},
        // Numbers: the whole word, in range, finite.
        {"seed -1\n" + two, "line 1: seed needs a whole number"},
        {"seed 1e30\n" + two, "line 1: seed needs a whole number"},
        {"seed 18446744073709551616\n" + two, "line 1: seed needs a whole number"},
        {"seed 12abc\n" + two, "line 1: seed needs a whole number"},
        {two + "run nan", "line 3: run needs a number of seconds from 0 to 86400"},
        {two + "run inf", "line 3: run needs a number"},
        {two + "run 1e300", "line 3: run needs a number"},
        {two + "run 86400.5", "line 3: run needs a number"},
        {two + "run -1", "line 3: run needs a number"},
        {two + "run 5s", "line 3: run needs a number"},
        {two + "run \" 5\"", "line 3: run needs a number"},
        {"default-snr 1e400\n" + two, "line 1: default-snr needs a number"},
        {"default-snr nan\n" + two, "line 1: default-snr needs a number"},
        {two + "link A B snr=abc", "line 3: snr needs a number"},
        {two + "link A B snr=-10 offset=inf", "line 3: offset needs a number"},
        {two + "link A A snr=-10", "line 3: a link joins two different stations"},
        {two + "link A C snr=-10", "line 3: link names a station that is not declared"},
        {"station A squelch=abc", "line 1: station A: squelch needs a whole number from 0 to 999"},
        {"station A squelch=99999999999", "line 1: station A: squelch needs a whole number"},
        {"station A speed=2", "line 1: station A: speed is one of 1, 0.5, 0.25"},
        {"station A retries=15", "line 1: station A: retries is one of 10, 20, 100"},
        {"station A active=yes", "line 1: station A: active is one of on, off"},
        {"station A colour=red", "line 1: station A: unknown station setting 'colour'"},
        {"station A callsign=\"G0\\nABC\"", "line 1: station A: callsign may not hold a line end"},
        {"station A callsign=" + std::string(80, 'X'), "line 1: station A: callsign holds at most 79 characters"},
        {"station A qth=\"" + std::string(256, 'q') + "\"", "line 1: station A: qth holds at most 255 characters"},
        {"start 2026-13-01 10:00:00\n" + two, "line 1: start: 2026-13-01 is not a date"},
        {"start 2026-02-29 10:00:00\n" + two, "line 1: start: 2026-02-29 is not a date"},
        {"start 2026-12-14 24:00:00\n" + two, "line 1: start: 24:00:00 is not a time of day"},
        {"start 2026-12-14x 10:00:00\n" + two, "line 1: start needs a date and a time"},
        // Actions that would pass silently.
        {two + "A popup Q", "line 3: popup knows"},
        {two + "A popup 4510", "line 3: popup knows"},
        {two + "A popup 4515", "line 3: popup knows"},
        {two + "A menu 9999", "line 3: menu 9999 is not a menu item that the simulator carries out"},
        {two + "A menu 212", "line 3: menu 212 is not a menu item"},
        {two + "A menu 309", "line 3: menu 309 is not a menu item"},
        {two + "A menu abc", "line 3: menu needs the id of a menu item"},
        {two + "A menu 203", "line 3: menu 203 opens the file chooser: use send-file PATH"},
        {two + "A squelch abc", "line 3: squelch needs a whole number"},
        {two + "A squelch 1000", "line 3: squelch needs a whole number"},
        // Paths stay inside the station's folder.
        {two + "A drop ../../x \"t\"", "line 3: drop ../../x: a path may not lead out"},
        {two + "A drop sub/../../../x \"t\"", "line 3: drop sub/../../../x: a path may not lead out"},
        {two + "A drop /tmp/x \"t\"", "line 3: drop /tmp/x: a path inside the station's folder may not begin with /"},
        {two + "A drop \"\" \"t\"", "line 3: drop needs a file name"},
        {two + "A drop sub/ \"t\"", "line 3: drop sub/ names no file"},
        {two + "A send-file /etc/passwd", "line 3: send-file /etc/passwd: a path inside"},
        {two + "A send-file ../B/Shared/x.txt", "line 3: send-file ../B/Shared/x.txt: a path may not lead out"},
        // Set-up lines come before the actions: they take effect at time 0.
        {two + "run 1\nstation C", "line 4: station belongs before the first action"},
        {two + "run 1\nlink A B snr=-5", "line 4: link belongs before the first action"},
        {two + "A type x\nseed 4", "line 4: seed belongs before the first action"},
        // Texts: UTF-8 that Windows-1252 can hold.
        {"station A qth=\"\xff\"", "line 1: the line is not UTF-8 text"},
        {two + "A type \"\xe6\x97\xa5\"", "line 3: the line is not UTF-8 text, or holds a character that Windows-1252"},
        // Errors that had no line before.
        {"", "line 1: the scenario ends without declaring a station"},
        {"# a comment\n\nrun 1\n", "line 3: the scenario ends without declaring a station"},
        {"# only a comment\n\n", "line 2: the scenario ends without declaring a station"},
        {"station A\nA fly", "line 2: unknown action 'fly'"},
        {"station A qth=\"open", "line 1: a quote is not closed"},
    };
    for (const Case& c : cases) {
        // Each case is checked by comparing the start of its message with the expected prefix.
        const std::string message = errorOf(c.text);
        EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.text;
    }
}

TEST(ScenarioParse, AcceptedForms) {
    // The station name mixes a hyphen, a digit and an underscore. Squelch sits at both ends of its
    // range, 0 and 999.
    const std::string two = "station A-1_b callsign=G0ABC squelch=0\nstation B callsign=DL1XYZ squelch=999\n";
    // These cover both ends of run, a fraction and a leading plus. They also cover popup by quoted
    // character, by id and by "?", two menu ids, drop into a subfolder, send-file through "./",
    // and a link with signed snr and offset.
    const char* lines[] = {
        "run 0", "run 86400", "run 0.25", "run +10", "A-1_b popup \"#\"", "A-1_b popup 4514", "A-1_b popup ?",
        "A-1_b menu 445", "A-1_b menu 4050", "A-1_b drop sub/x.txt \"t\"", "A-1_b send-file ./Shared/x.txt",
        "A-1_b squelch 367", "link A-1_b B snr=+5 offset=-0.5",
    };
    for (const char* line : lines) {
        EXPECT_EQ(errorOf(two + line), "") << line;
    }
    EXPECT_EQ(parseScenario("seed 18446744073709551615\n" + two).seed, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parseScenario("seed 0\n" + two).seed, 0u);
    // 2028 is a leap year, so 29 February exists, and 23:59:59 is the last second of a day.
    const Scenario s = parseScenario("start 2028-02-29 23:59:59\n" + two);
    EXPECT_EQ(s.start.day, 29);
    EXPECT_EQ(s.start.second, 59);
}

// The link that decides a direction: the last entry for it, as the band applies them.
const LinkSpec* linkFor(const Scenario& s, const std::string& from, const std::string& to) {
    // Later matches overwrite found, so the last entry for the direction wins. The result is
    // nullptr when no entry names that direction.
    const LinkSpec* found = nullptr;
    for (const LinkSpec& l : s.links)
        if (l.from == from && l.to == to) found = &l;
    return found;
}

// The simulator goes through the station's table of operator actions: every
// action whose core part it can run is accepted under its verb (picture
// buttons by their id as well as their name), and one that needs the
// window is refused with the reason.
TEST(ScenarioParse, EveryActionOfTheCoreIsAcceptedUnderItsVerb) {
    for (const OperatorAction& action : operatorActions()) {
        const std::string id = std::to_string(action.id);
        // The verb follows where the action lives: buttons take "press", command popup items take
        // "popup", and everything else takes "menu".
        const std::string verb = action.place == ActionPlace::Button         ? "press"
                                 : action.place == ActionPlace::CommandPopup ? "popup"
                                                                             : "menu";
        const std::string error = errorOf("station A\nA " + verb + " " + id);
        // An action parses exactly when it has a run function, which the simulator can carry out.
        EXPECT_EQ(error.empty(), action.run != nullptr) << verb << " " << id << ": " << error;
        // A shell action without run is refused with the reason that the window does it. 203 is
        // left out, since it gets the send-file message instead.
        if (action.shell && !action.run && action.id != 203) {
            EXPECT_EQ(error, "line 2: menu " + id + " is not a menu item that the simulator carries out: the window "
                             "does (a dialog, a window, the clipboard)");
        }
        // An action with a character is also accepted as a popup by that character in quotes.
        if (action.character != 0) {
            EXPECT_EQ(errorOf("station A\nA popup \"" + std::string(1, action.character) + "\""), "") << id;
        }
    }
    // Verbs do not cross places: 4500 is a popup item and is refused under press, and 309 is
    // refused under popup.
    EXPECT_NE(errorOf("station A\nA press 4500"), "") << "a popup item is no button";
    EXPECT_NE(errorOf("station A\nA popup 309"), "") << "nor a button a popup item";
}

TEST(ScenarioParse, OnewayLeavesTheWayBackWithoutAPathUnlessNamed) {
    const std::string stations = "station A\nstation B\nstation C\n";
    {
        // "oneway" adds the way back as its own entry with heard false, so B is heard by A's link
        // only one way.
        const Scenario s = parseScenario(stations + "link A B snr=-5 oneway\n");
        ASSERT_NE(linkFor(s, "A", "B"), nullptr);
        EXPECT_TRUE(linkFor(s, "A", "B")->heard);
        EXPECT_EQ(linkFor(s, "A", "B")->snrDb, -5);
        ASSERT_NE(linkFor(s, "B", "A"), nullptr);
        EXPECT_FALSE(linkFor(s, "B", "A")->heard);  // A does not hear B
        // Pairs no line names have no entry at all and fall back to default-snr.
        EXPECT_EQ(linkFor(s, "A", "C"), nullptr);   // other pairs keep default-snr
    }
    // A line of its own for the way back wins, before or after the oneway line.
    for (const std::string order : {"link A B snr=-5 oneway\nlink B A snr=-20 oneway\n",
                                    "link B A snr=-20 oneway\nlink A B snr=-5 oneway\n",
                                    "link B A snr=-20\nlink A B snr=-5 oneway\n"}) {
        // Each order puts a separate line for B to A next to the oneway line. That line decides B
        // to A whether it comes first, last, or without oneway of its own.
        const Scenario s = parseScenario(stations + order);
        ASSERT_NE(linkFor(s, "B", "A"), nullptr) << order;
        EXPECT_TRUE(linkFor(s, "B", "A")->heard) << order;
        EXPECT_EQ(linkFor(s, "B", "A")->snrDb, -20) << order;
        EXPECT_EQ(linkFor(s, "A", "B")->snrDb, -5) << order;
    }
    // "default-snr none" makes unlinked pairs unheard, while a scenario without it leaves
    // defaultHeard true.
    const Scenario none = parseScenario("default-snr none\n" + stations);
    EXPECT_FALSE(none.defaultHeard);
    EXPECT_TRUE(parseScenario(stations).defaultHeard);
}

TEST(ScenarioParse, TextsAreReadAsUtf8AndKeptAsWindows1252) {
    // The text begins with a byte order mark. The literals are split so that a hex escape does not
    // swallow a following letter that is itself a hex digit, as "e" would be.
    const Scenario s = parseScenario("\xef\xbb\xbfstation A qth=\"K\xc3\xb6ln\"\nA type \"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac" "5\"\n");
    // The byte order mark is dropped before the first word is read, so the name is just "A".
    EXPECT_EQ(s.stations[0].name, "A");  // the byte order mark is not part of the first word
    // The stored setting holds Windows-1252 bytes, one byte for each character, not the UTF-8
    // sequences it was read from.
    EXPECT_EQ(s.stations[0].settings.at("qth"), "K\xf6ln");
    ASSERT_EQ(s.actions.size(), 1u);
    // Action arguments are converted the same way, including the three-byte sequence that becomes
    // the single byte 0x80.
    EXPECT_EQ(s.actions[0].args[0], "Gr\xfc\xdf" "e \x80" "5");
}

}  // namespace
}  // namespace verevav::sim
