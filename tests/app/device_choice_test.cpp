// Which device opens at start after the devices have moved: a device is
// remembered from one list and looked for in the list of a later start.
#include "app/sound/device_choice.h"

#include <gtest/gtest.h>

namespace verevav {
namespace {

const ServerDevice kBuiltInOut{"alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo", false};
const ServerDevice kBuiltInIn{"alsa_input.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo", true};
const ServerDevice kCodecOut{"alsa_output.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo", "USB Audio CODEC Analog Stereo",
                             false};
const ServerDevice kCodecIn{"alsa_input.usb-BurrBrown_USB_Audio_CODEC-00.analog-stereo", "USB Audio CODEC Analog Stereo",
                            true};
const ServerDevice kHdmiOut{"alsa_output.pci-0000_01_00.1.hdmi-stereo", "HDMI Audio", false};
// PipeWire may number a device plugged in again anew: the same device under another name.
const ServerDevice kCodecInRenamed{"alsa_input.usb-BurrBrown_USB_Audio_CODEC-01.analog-stereo",
                                   "USB Audio CODEC Analog Stereo", true};

const std::vector<std::string> kLibrary{"pulse", "default"};

DeviceList withServer(std::vector<ServerDevice> server) { return DeviceList{kLibrary, 1, 1, std::move(server)}; }

// Without a sound server: the library's ALSA devices, a card's number in each name.
const DeviceList kCardOne{{"HDA Intel PCH: ALC892 Analog (hw:0,0)", "USB Audio CODEC: USB Audio (hw:1,0)", "default"}, 2,
                          2};
const DeviceList kCardTwo{{"HDA Intel PCH: ALC892 Analog (hw:0,0)", "HDMI 0 (hw:1,3)", "USB Audio CODEC: USB Audio (hw:2,0)",
                           "default"},
                          3, 3};

TEST(DeviceChoice, ADeviceIsFoundAgainAfterARePlug) {
    const DeviceList desk = withServer({kBuiltInOut, kCodecOut, kBuiltInIn, kCodecIn});
    struct Case {
        const char* what;
        DeviceList before;
        int chosenBefore;  // the entry chosen then, remembered with the setup file's number
        DeviceList after;
        int stored;  // the setup file's number at the later start
        DeviceChoice expected;
    };
    // desk: 0 default, 1 pulse, 2 default, 3 built-in out, 4 codec out, 5 built-in in, 6 codec in
    const Case cases[] = {
        {"nothing moved", desk, 6, desk, 6, {6, false}},
        {"a new device first: the codec one further on", desk, 4,
         withServer({kHdmiOut, kBuiltInOut, kCodecOut, kBuiltInIn, kCodecIn}), 4, {5, false}},
        {"the codec now listed before the built-in card", desk, 6,
         withServer({kCodecOut, kBuiltInOut, kCodecIn, kBuiltInIn}), 6, {5, false}},
        {"the codec gone: its number names the built-in input, which is not it", desk, 6,
         withServer({kBuiltInOut, kBuiltInIn}), 4, {0, true}},
        {"the codec gone and its number past the end", desk, 6, withServer({kBuiltInOut, kBuiltInIn}), 6, {0, true}},
        {"no sound server any more: the library alone", desk, 4, DeviceList{{"default"}, 0, 0}, 4, {0, true}},
        {"the codec under a new name: found by its label", desk, 6, withServer({kBuiltInOut, kBuiltInIn, kCodecInRenamed}),
         6, {5, false}},
        {"a card without a server plugged in again under another number", kCardOne, 2, kCardTwo, 2, {3, false}},
        {"the setup file edited by hand to another listed device: the remembered one wins", desk, 6, desk, 5,
         {6, false}},
        {"the system default chosen: entry 0 stands for itself", desk, 0, withServer({kCodecOut, kCodecIn}), 0,
         {0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RememberedDevice remembered = rememberedEntry(deviceEntryList(c.before), c.chosenBefore);
        EXPECT_EQ(chooseDevice(deviceEntryList(c.after), c.stored, remembered), c.expected);
    }
}

TEST(DeviceChoice, WithoutARememberedDeviceTheSetupFilesNumberDecides) {
    const std::vector<DeviceEntry> entries = deviceEntryList(withServer({kCodecOut, kCodecIn}));  // 5 entries
    struct Case {
        int stored;
        DeviceChoice expected;
    };
    for (const Case& c : {Case{0, {0, false}}, Case{4, {4, false}}, Case{5, {0, true}}, Case{99, {0, true}},
                          Case{-1, {0, true}}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(chooseDevice(entries, c.stored, RememberedDevice{}), c.expected);
    }
}

TEST(DeviceChoice, TwoDevicesOfOneMakeAreToldApartAndNeitherIsTakenForAThird) {
    // Two codecs of one make where one was: the remembered one is gone, and
    // the two are told apart by their names, so neither is taken for it.
    const ServerDevice a{"alsa_input.usb-codec-a", "USB Audio CODEC", true};
    const ServerDevice b{"alsa_input.usb-codec-b", "USB Audio CODEC", true};
    const std::vector<DeviceEntry> entries = deviceEntryList(withServer({a, b}));
    EXPECT_EQ(chooseDevice(entries, 3, RememberedDevice{"USB Audio CODEC - Input", "server:alsa_input.usb-codec-c"}),
              (DeviceChoice{0, true}));
    // Their labels tell them apart; each is found by its identity.
    EXPECT_EQ(entries[3].label, "USB Audio CODEC [alsa_input.usb-codec-a] - Input");
    EXPECT_EQ(chooseDevice(entries, 0, rememberedEntry(entries, 4)), (DeviceChoice{4, false}));
}

TEST(DeviceChoice, TheMessageNamesTheMissingDevice) {
    EXPECT_EQ(missingDeviceText(true, 7, RememberedDevice{}),
              "The input device 7 of the setup file is not there; the station receives from the system's "
              "default device instead.");
    EXPECT_EQ(missingDeviceText(false, 4, RememberedDevice{"USB Audio CODEC Analog Stereo - Output", "server:x"}),
              "The output device \"USB Audio CODEC Analog Stereo - Output\" is not there; the station sends to the "
              "system's default device instead.");
}

}  // namespace
}  // namespace verevav
