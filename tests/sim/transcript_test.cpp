// The transcript as a reader gets it: UTF-8 text, whatever bytes the stations
// hold, and the conversion of scenario texts back to those bytes.

#include <gtest/gtest.h>

#include "tools/simulator/transcript.h"
#include "state/windows1252.h"

namespace verevav::sim {
namespace {

TEST(Transcript, Windows1252BytesComeOutAsUtf8) {
    struct Case {
        std::string bytes;     // what the station holds
        std::string expected;  // how the transcript shows it
    };
    const Case cases[] = {
        {"Gr\xfc\xdf" "e", "Gr\xc3\xbc\xc3\x9f" "e"},
        {"\x80 \x8a \x9f", "\xe2\x82\xac \xc5\xa0 \xc5\xb8"},             // the codes 0x80 to 0x9f that Windows-1252 fills
        {"\xa0\xff", "\xc2\xa0\xc3\xbf"},
        {"\x81\x8d\x8f\x90\x9d", "\\x81\\x8d\\x8f\\x90\\x9d"},             // undefined: escapes, never raw bytes
        {"a\nb\x7f\x01", "a\\x0ab\\x7f\\x01"},                              // a control character never breaks a line
    };
    for (const Case& c : cases) {
        Transcript t;
        t.event(0, "A", "alert window", c.bytes);
        EXPECT_EQ(t.text(), "    0.000  A  alert window: " + c.expected + "\n") << c.expected;
    }
    // Streams are quoted first, with their own escapes for the common control characters.
    Transcript t;
    t.stream(8000, "B", "receive", "\n\xfc\\\"\x81");
    t.flush();
    EXPECT_EQ(t.text(), "    1.000  B  receive: \"\\n\xc3\xbc\\\\\\\"\\x81\"\n");
    EXPECT_EQ(t.lines()[0].text, "\"\\n\xfc\\\\\\\"\x81\"");  // the lines themselves keep the station's bytes
}

TEST(Transcript, EveryPrintableByteSurvivesTheRoundTrip) {
    for (int byte = 0x20; byte < 0x100; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string shown = printableUtf8(one);
        if (!windows1252ToUnicode(static_cast<unsigned char>(byte)) || byte == 0x7f) {
            EXPECT_EQ(shown.substr(0, 2), "\\x") << byte;
            continue;
        }
        EXPECT_EQ(utf8ToWindows1252(shown), one) << byte;
    }
}

TEST(Transcript, Utf8ThatWindows1252CannotHoldIsRefused) {
    const char* bad[] = {
        "\xff",               // not UTF-8
        "\xc3",               // cut short
        "\xc0\xaf",           // an overlong "/"
        "\xe0\x80\xaf",       // another one
        "\xed\xa0\x80",       // a surrogate
        "\xf4\x90\x80\x80",   // beyond U+10FFFF
        "\x80",               // a lone continuation byte
        "\xc2\x81",           // U+0081: Windows-1252 has no such character
        "\xe6\x97\xa5",       // a character of another script
        "\xf0\x9f\x98\x80",   // an emoji
    };
    for (const char* text : bad) EXPECT_EQ(utf8ToWindows1252(text), std::nullopt) << printableUtf8(text);
    EXPECT_EQ(utf8ToWindows1252("plain \t text\r"), "plain \t text\r");
}

}  // namespace
}  // namespace verevav::sim
