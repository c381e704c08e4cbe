// The transmit window's keys and the help key.

#include <gtest/gtest.h>

#include "station/text_keys.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

TEST(TransmitKeys, EnterAndEscapeAlwaysCommandOtherTypingWaitsForThePicture) {
    using K = TransmitKey;
    struct Case { std::optional<unsigned char> typed; K idle, sendingPicture; };
    const Case cases[] = {
        {'\r', K::Transmit, K::Transmit},
        {0x1b, K::Receive, K::Receive},
        {'a', K::Insert, K::Discard},
        {0xe9, K::Insert, K::Discard},  // e-acute
        {' ', K::Insert, K::Discard},
        // Control characters of key combinations are typed characters:
        // backspace, tab, Ctrl+V, and the line feed of Ctrl+Enter.
        {0x08, K::Insert, K::Discard},
        {'\t', K::Insert, K::Discard},
        {0x16, K::Insert, K::Discard},
        {'\n', K::Insert, K::Discard},
        // Keys that type nothing (arrows, Delete) always pass.
        {std::nullopt, K::Insert, K::Insert},
    };
    for (const Case& c : cases) {
        ShellFlags flags;
        EXPECT_EQ(transmitKey(c.typed, flags), c.idle) << int(c.typed.value_or(0));
        flags.pictureSending = true;
        EXPECT_EQ(transmitKey(c.typed, flags), c.sendingPicture) << int(c.typed.value_or(0));
    }
    EXPECT_EQ(commandOf(K::Transmit), 309);
    EXPECT_EQ(commandOf(K::Receive), 308);
    EXPECT_EQ(commandOf(K::Discard), 0);
    EXPECT_EQ(commandOf(K::Insert), 0);
}

using HelpKey = StationFixture;

TEST_F(HelpKey, InsertsTheSelectedItemOnlyInActiveModeWithoutAPicture) {
    struct Case { bool active, picture; int selected; const char* inserted; };
    const Case cases[] = {
        {true, false, 0, "allcall"},
        {true, false, 1, "G0ABC"},
        {false, false, 0, ""},  // Active mode off
        {true, true, 0, ""},    // a picture is being sent
        {true, false, -1, ""},  // nothing selected
        {true, false, 2, ""},   // an empty item
        {true, false, 3, ""},   // past the end
    };
    for (const Case& c : cases) {
        station->protocol.heardList.items = {"allcall", "G0ABC", ""};
        station->flags.activeMode = c.active;
        station->flags.pictureSending = c.picture;
        transmitWindow.replace("de ");
        helpKey(*station, c.selected);
        EXPECT_EQ(transmitWindow.text(), std::string("de ") + c.inserted) << c.selected;
        EXPECT_EQ(transmitWindow.caret(), transmitWindow.length());
    }
}

}  // namespace
}  // namespace verevav
