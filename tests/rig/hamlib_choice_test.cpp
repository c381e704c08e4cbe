// What the Hamlib dialog offers and accepts for a model: the search, the PTT
// methods and speeds, rigctld's address, the settings it refuses, and the
// dial as the window shows it.

#include <gtest/gtest.h>

#include "rig/hamlib_choice.h"

namespace verevav {
namespace {

// These fixed models cover the cases the dialog tells apart: a serial transceiver, the network
// rigctld entry, a model with no port, and a serial receiver. The tests below tie the boolean to
// whether CAT keying is offered, and the last two numbers to the range of serial speeds.
const RigModel kIc7300{3073, "Icom", "IC-7300", RigModelPort::Serial, true, 300, 115200};
const RigModel kRigctl{2, "Hamlib", "NET rigctl", RigModelPort::Network, true, 0, 0};
const RigModel kDummy{1, "Hamlib", "Dummy", RigModelPort::None, true, 0, 0};
const RigModel kReceiver{25018, "AOR", "AR7030", RigModelPort::Serial, false, 1200, 1200};

// The label is the maker, the model name and the number in brackets, and the search runs against
// this text.
TEST(HamlibChoice, TheSearchFindsEveryWordInTheLabel) {
    EXPECT_EQ(modelLabel(kIc7300), "Icom IC-7300 (3073)");
    struct Case {
        const char* search;
        bool found;
    };
    // Case and word order are ignored, and a blank or empty search matches everything. Every word
    // must occur in the label, so "icom 7610" fails on 7610 and extra blanks between or after
    // words do not matter.
    const Case cases[] = {
        {"", true},          {"   ", true},        {"icom", true},    {"ICOM 7300", true}, {"7300 icom", true},
        {"3073", true},      {"ic-7300", true},    {"yaesu", false},  {"icom 7610", false}, {"icom  7300 ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(modelMatches(kIc7300, c.search), c.found) << '"' << c.search << '"';
    EXPECT_TRUE(modelMatches(kRigctl, "rigctl"));
}

TEST(HamlibChoice, PttMethodsAndSpeedsFollowTheModel) {
    using P = HamlibPtt;
    EXPECT_EQ(offeredPttMethods(kIc7300), (std::vector<HamlibPtt>{P::Cat, P::Dtr, P::Rts, P::Cm108}));
    EXPECT_EQ(offeredPttMethods(kRigctl), (std::vector<HamlibPtt>{P::Cat}));  // rigctld keys as it is set up
    // The receiver's false flag removes CAT from the list, but the port lines and CM108 are still
    // offered.
    EXPECT_EQ(offeredPttMethods(kReceiver), (std::vector<HamlibPtt>{P::Dtr, P::Rts, P::Cm108}));

    // The IC-7300 range of 300 to 115200 gives only standard speeds from 1200 up. The receiver's
    // 1200 to 1200 gives one entry, and models without a serial port give none.
    EXPECT_EQ(offeredSpeeds(kIc7300), (std::vector<int>{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}));
    EXPECT_EQ(offeredSpeeds(kReceiver), (std::vector<int>{1200}));
    EXPECT_TRUE(offeredSpeeds(kRigctl).empty());
    EXPECT_TRUE(offeredSpeeds(kDummy).empty());

    for (HamlibPtt p : {P::Cat, P::Dtr, P::Rts, P::Cm108}) {
        // The output starts at a value other than p, so a pass shows that the parse really wrote
        // it.
        HamlibPtt back = p == P::Cat ? P::Rts : P::Cat;
        ASSERT_TRUE(pttMethodFromName(pttMethodName(p), back));
        EXPECT_EQ(back, p);
    }
    // A name that pttMethodFromName does not accept returns false and leaves the output argument
    // as it was. The test relies on "RTS" being such a name.
    HamlibPtt unchanged = P::Dtr;
    EXPECT_FALSE(pttMethodFromName("RTS", unchanged));
    EXPECT_EQ(unchanged, P::Dtr);
}

TEST(HamlibChoice, RigctldAddresses) {
    struct Case {
        const char* typed;
        std::optional<std::string> address;
    };
    // Blanks around the text are trimmed and a missing port becomes 4532. The port must be all
    // digits in 1 to 65535. An IPv6 host needs its closing bracket followed directly by ':' or by
    // the end, and text with spaces or a device path is refused.
    const Case cases[] = {
        {"localhost", "localhost:4532"},
        {" 192.168.1.20:4534 ", "192.168.1.20:4534"},
        {"shack-pi.local:4532", "shack-pi.local:4532"},
        {"[::1]", "[::1]:4532"},
        {"[::1]:4533", "[::1]:4533"},
        {"", std::nullopt},
        {"localhost:", std::nullopt},
        {"localhost:0", std::nullopt},
        {"localhost:65536", std::nullopt},
        {"localhost:45x", std::nullopt},
        {"two words", std::nullopt},
        {"[::1", std::nullopt},
        {"[::1]4532", std::nullopt},
        {"/dev/ttyUSB0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rigctldAddress(c.typed), c.address) << '"' << c.typed << '"';
}

TEST(HamlibChoice, SettingsThatCannotWorkAreRefusedBeforeTheyAreTried) {
    struct Case {
        HamlibSettings settings;
        const RigModel* model;
        bool accepted;
    };
    // The fields are model number, port, speed, PTT method and a separate PTT port. That separate
    // port lets the portless dummy key by RTS. A model number of 0, or one that differs from the
    // model passed, is refused.
    const Case cases[] = {
        {{3073, "/dev/ttyUSB0", 19200, HamlibPtt::Cat, ""}, &kIc7300, true},
        {{3073, "", 19200, HamlibPtt::Cat, ""}, &kIc7300, false},                 // no port
        {{3073, "/dev/ttyUSB0", 0, HamlibPtt::Dtr, ""}, &kIc7300, true},          // DTR of the rig's own port
        {{2, "localhost:4532", 0, HamlibPtt::Cat, ""}, &kRigctl, true},
        {{2, "localhost:4532", 0, HamlibPtt::Rts, ""}, &kRigctl, false},          // rigctld keys the rig
        {{2, "no address", 0, HamlibPtt::Cat, ""}, &kRigctl, false},
        {{1, "", 0, HamlibPtt::Cat, ""}, &kDummy, true},                          // no port needed
        {{1, "", 0, HamlibPtt::Rts, ""}, &kDummy, false},                         // no port for the line
        {{1, "", 0, HamlibPtt::Rts, "/dev/ttyUSB1"}, &kDummy, true},
        {{25018, "/dev/ttyS0", 1200, HamlibPtt::Cat, ""}, &kReceiver, false},     // no transmit command
        {{0, "/dev/ttyUSB0", 0, HamlibPtt::Cat, ""}, &kIc7300, false},            // no model
        {{1, "", 0, HamlibPtt::Cat, ""}, &kIc7300, false},                        // another model
    };
    for (const Case& c : cases) {
        const auto problem = settingsProblem(c.settings, *c.model);
        // An empty optional means accepted; otherwise it holds the reason, which is printed when
        // an expectation fails.
        EXPECT_EQ(!problem, c.accepted) << c.settings.model << " " << c.settings.port << ": " << problem.value_or("");
    }
}

TEST(HamlibChoice, TheDialAsTheWindowShowsIt) {
    struct Case {
        DialReading dial;
        const char* shown;
    };
    // Frequencies are in hertz and are shown in MHz with six decimals. An empty mode adds nothing
    // after the unit, not even a blank.
    const Case cases[] = {
        {{14074000, "USB"}, "14.074000 MHz USB"}, {{7074000, "PKTUSB"}, "7.074000 MHz PKTUSB"},
        {{475500, "CW"}, "0.475500 MHz CW"},       {{1296123456, ""}, "1296.123456 MHz"},
        {{0, "FM"}, "0.000000 MHz FM"},
    };
    for (const Case& c : cases) EXPECT_EQ(dialText(c.dial), c.shown);
}

}  // namespace
}  // namespace verevav
