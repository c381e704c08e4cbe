/*
 * Tests how a DeviceList becomes the entries an operator picks from, and how a picked entry number
 * resolves back to something to open. The system default comes first, then the library's names in
 * their own order, then any sound-server devices labelled by description and direction. An entry
 * resolves to a library index per direction, to a server device name, or to kNoDevice when it
 * names nothing.
 */
#include "app/sound/device_list.h"

#include <gtest/gtest.h>

namespace verevav {
namespace {

TEST(DeviceList, EntriesPutTheSystemDefaultFirstAndKeepTheLibrarysOrder) {
    // The library's names follow the default shifted up by one, so a name's library index is its
    // entry number minus one.
    const DeviceList devices{{"zeta", "alpha", "pulse"}, 2, 1};
    EXPECT_EQ(deviceEntries(devices), (std::vector<std::string>{"System default", "zeta", "alpha", "pulse"}));
    // An empty list still offers the default entry, though it opens nothing.
    EXPECT_EQ(deviceEntries(DeviceList{}), (std::vector<std::string>{"System default"}));
}

TEST(DeviceList, EntryToDevice) {
    const DeviceList three{{"a", "b", "c"}, 2, 1};
    const DeviceList none{};
    struct Case {
        const DeviceList& devices;
        int entry, input, output;
    };
    // Entry 0 takes each direction's default (input 2, output 1); entry n above 0 gives index n-1,
    // so entry 3 opens c at index 2 and entry 4 is already out of range.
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

// With a sound server the lists go on with its devices by their
// descriptions; a stream on one opens it by the server's own name.
TEST(DeviceList, TheServersDevicesFollowTheLibrarysByTheirDescriptions) {
    // Both defaults are 1, so entry 0 and entry 2 ("default", library index 1) open the same
    // device.
    const DeviceList devices{{"pulse", "default"}, 1, 1,
                             {{"alsa_output.usb-codec", "USB Audio CODEC Analog Stereo", false},
                              {"alsa_input.usb-codec", "USB Audio CODEC Analog Stereo", true},
                              {"cable.monitor", "Monitor of Null Output", true}}};
    EXPECT_EQ(deviceEntries(devices),
              (std::vector<std::string>{"System default", "pulse", "default", "USB Audio CODEC Analog Stereo - Output",
                                        "USB Audio CODEC Analog Stereo - Input", "Monitor of Null Output - Input"}));
    EXPECT_EQ(deviceEntryList(devices)[2].id, "library:default");
    EXPECT_EQ(deviceEntryList(devices)[4].id, "server:alsa_input.usb-codec");
    struct Case {
        int entry, device;
        const char* serverDevice;
    };
    // A server entry has no library index and carries the server's name instead; the list has
    // entries 0 to 5, so entry 6 gets neither.
    const Case cases[] = {
        {0, 1, ""}, {2, 1, ""}, {3, kNoDevice, "alsa_output.usb-codec"}, {5, kNoDevice, "cable.monitor"},
        {6, kNoDevice, ""},  // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        for (const DeviceTarget& target : {inputTarget(devices, c.entry), outputTarget(devices, c.entry)}) {
            EXPECT_EQ(target.device, c.device);
            EXPECT_EQ(target.serverDevice, c.serverDevice);
        }
        EXPECT_EQ(inputDeviceFor(devices, c.entry), c.device);
    }
    // A server device is opened through the library by this string, its name quoted.
    EXPECT_EQ(serverDeviceString("cable.monitor"), "pulse:DEVICE=\"cable.monitor\"");
}

}  // namespace
}  // namespace verevav
