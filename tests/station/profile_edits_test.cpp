// The station's texts as their dialogs store them on OK.

#include <gtest/gtest.h>

#include <string>

#include "station/profile_edits.h"

namespace verevav {
namespace {

using namespace std::string_literals;

TEST(ProfileEdits, OkCutsToCapacityThenRemovesLineBreaks) {
    struct Case { ProfileText which; std::string edited; std::string stored; };
    const std::string x300(300, 'x');
    const Case cases[] = {
        {ProfileText::Callsign, "G0ABC", "G0ABC"},
        {ProfileText::Callsign, "", ""},
        // Two typed lines join without a blank, whichever line end the edit gives.
        {ProfileText::QtcMessage, "CQ CQ\r\nde G0ABC", "CQ CQde G0ABC"},
        {ProfileText::Qth, "a\n\nb", "ab"},
        {ProfileText::SoundingMessage, "\r\r\n\n", ""},
        // The field ends at a zero byte, as a text field does.
        {ProfileText::Qth, "Dover\0Calais"s, "Dover"},
        // The callsign holds 79 characters, the others 255.
        {ProfileText::Callsign, x300, std::string(79, 'x')},
        {ProfileText::QtcMessage, x300, std::string(255, 'x')},
        {ProfileText::LocatorPower, x300, std::string(255, 'x')},
        // The text is cut first: line breaks inside the first 255 characters
        // cost room, and what lay beyond stays lost.
        {ProfileText::SoundingMessage, std::string(250, 'a') + "\r\n" + std::string(10, 'b'),
         std::string(250, 'a') + "bbb"},
        // The cut may split a CR LF pair; the CR left over goes too.
        {ProfileText::Callsign, std::string(78, 'c') + "\r\nd", std::string(78, 'c')},
    };
    for (const Case& c : cases) {
        StationProfile p;
        p.qtcMessage = p.qth = p.soundingMessage = p.callsign = "old";
        confirmProfileEdit(p, c.which, c.edited);
        EXPECT_EQ(fieldOf(p, c.which), c.stored) << static_cast<int>(c.which) << " " << c.edited.substr(0, 20);
        for (ProfileText other : {ProfileText::Callsign, ProfileText::QtcMessage, ProfileText::Qth,
                                  ProfileText::SoundingMessage}) {
            if (other != c.which) {
                EXPECT_EQ(fieldOf(p, other), "old");
            }
        }
    }
}

TEST(ProfileEdits, OnlyTheLocatorDialogRenewsTheLocatorWithItsCrc) {
    StationProfile p;
    p.locatorPower = "AA99zz30";
    p.locatorWithCrc = "AA99zz30a3";
    confirmProfileEdit(p, ProfileText::SoundingMessage, "JO01ab37");
    EXPECT_EQ(p.locatorWithCrc, "AA99zz30a3");
    // CRC-8 (polynomial 7, start 0) of "JO01ab37" is 0x5c; the line break is gone before it is taken.
    confirmProfileEdit(p, ProfileText::LocatorPower, "JO01ab\r\n37");
    EXPECT_EQ(p.locatorPower, "JO01ab37");
    EXPECT_EQ(p.locatorWithCrc, "JO01ab375c");
    confirmProfileEdit(p, ProfileText::LocatorPower, "");
    EXPECT_EQ(p.locatorWithCrc, "00");
}

TEST(ProfileEdits, RemoveCharLooksAgainAtTheCharacterAfterARemovedOne) {
    std::string s = "a\n\nb\n";
    removeChar('\n', s);
    EXPECT_EQ(s, "ab");
}

}  // namespace
}  // namespace verevav
