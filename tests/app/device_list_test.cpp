#include "app/sound/device_list.h"

#include <gtest/gtest.h>

namespace verevav {
namespace {

TEST(DeviceList, EntriesPutTheSystemDefaultFirstAndKeepTheLibrarysOrder) {
    const DeviceList devices{{"zeta", "alpha", "pulse"}, 2, 1};
    EXPECT_EQ(deviceEntries(devices), (std::vector<std::string>{"System default", "zeta", "alpha", "pulse"}));
    EXPECT_EQ(deviceEntries(DeviceList{}), (std::vector<std::string>{"System default"}));
}

TEST(DeviceList, EntryToDevice) {
    const DeviceList three{{"a", "b", "c"}, 2, 1};
    const DeviceList none{};
    struct Case {
        const DeviceList& devices;
        int entry, input, output;
    };
    const Case cases[] = {
        {three, 0, 2, 1},                  // the defaults differ per direction
        {three, 1, 0, 0},
        {three, 3, 2, 2},                  // the last device
        {three, 4, kNoDevice, kNoDevice},  // one past the end
        {three, 99, kNoDevice, kNoDevice},
        {three, -1, kNoDevice, kNoDevice},
        {none, 0, kNoDevice, kNoDevice},   // no sound server: nothing to open
        {none, 1, kNoDevice, kNoDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(inputDeviceFor(c.devices, c.entry), c.input);
        EXPECT_EQ(outputDeviceFor(c.devices, c.entry), c.output);
    }
}

}  // namespace
}  // namespace verevav
