/*
 * Checks framedText for all four pairings of the active and suppress flags; the cases show
 * suppress matters only when active is false, where it drops the second argument and its colon.
 */
#include "station/call_frame.h"

#include <gtest/gtest.h>

namespace verevav {
namespace {

TEST(CallFrame, FramesForEachModeAndSetting) {
    struct Case { bool active; bool suppress; std::string expected; };
    const Case cases[] = {
        {true, true, " \nnocall:a3hello  \b  "},
        {true, false, " \nnocall:a3hello  \b  "},
        {false, false, " \nnocall:hello\n "},
        {false, true, " \nhello\n "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framedText("hello", "nocall", c.active, c.suppress), c.expected)
            << "active " << c.active << " suppress " << c.suppress;
}

}  // namespace
}  // namespace verevav
