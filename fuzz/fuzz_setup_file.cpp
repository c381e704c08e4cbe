// Any bytes, read two ways.
// As a setup file: loading never crashes, and what is saved from the loaded
// values loads back to the same values.
// As values that the program holds, texts of any length and with any bytes
// (line ends, zero bytes): the saved file has its twenty lines whatever they
// hold, every number comes back in place, and every text comes back as its
// field keeps it.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "station/setup_file.h"

namespace {

using namespace verevav;

void check(bool ok) {
    if (!ok) std::abort();
}

// What a field of the capacity keeps of a text the program held: no line
// ends, nothing from the first zero byte on, at most capacity characters.
std::string kept(std::string text, std::size_t capacity) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    text.resize(std::min({text.size(), text.find('\0'), capacity}));
    return text;
}

void loadAnyFile(const std::string& bytes) {
    const SetupValues loaded = parseSetupText(bytes);
    const std::string saved = setupText(loaded);
    check(setupText(parseSetupText(saved)) == saved);
    check(loaded.profile.callsign.size() <= kShortTextCapacity && loaded.profile.qth.size() <= kLongTextCapacity);
}

void saveAnyValues(FuzzedDataProvider& in) {
    const auto text = [&in] { return in.ConsumeRandomLengthString(400); };
    const auto number = [&in] { return in.ConsumeIntegral<int>(); };
    SetupValues v;
    v.rig.portName = text();
    v.rig.baudRate = number();
    v.rig.parity = text();
    v.rig.dataBits = number();
    v.rig.stopBits = number();
    v.rig.rigIndex = number();
    v.brightness = number();
    v.profile.callsign = text();
    v.inputDevice = number();
    v.outputDevice = number();
    v.profile.qtcMessage = text();
    v.profile.qth = text();
    v.rig.catTransmit = text();
    v.rig.catReceive = text();
    v.window = {number(), number(), number(), number()};
    v.profile.locatorPower = text();
    v.profile.soundingMessage = text();

    const std::string saved = setupText(v);
    const std::string fresh = defaultSetupText();
    check(std::count(saved.begin(), saved.end(), '\n') == std::count(fresh.begin(), fresh.end(), '\n'));

    const SetupValues back = parseSetupText(saved);
    check(back.rig.baudRate == v.rig.baudRate && back.rig.dataBits == v.rig.dataBits &&
          back.rig.stopBits == v.rig.stopBits && back.rig.rigIndex == v.rig.rigIndex &&
          back.brightness == v.brightness && back.inputDevice == v.inputDevice &&
          back.outputDevice == v.outputDevice && back.window.x == v.window.x && back.window.y == v.window.y &&
          back.window.width == v.window.width && back.window.height == v.window.height);
    // The port name is saved in its bare form, so only its bounds are checked here.
    check(back.rig.portName.size() <= kShortTextCapacity &&
          back.rig.portName.find_first_of(std::string("\n\r\0", 3)) == std::string::npos);
    check(back.rig.parity == kept(v.rig.parity, kShortTextCapacity));
    check(back.rig.catTransmit == kept(v.rig.catTransmit, kShortTextCapacity));
    check(back.rig.catReceive == kept(v.rig.catReceive, kShortTextCapacity));
    check(back.profile.callsign == kept(v.profile.callsign, kShortTextCapacity));
    check(back.profile.qtcMessage == kept(v.profile.qtcMessage, kLongTextCapacity));
    check(back.profile.qth == kept(v.profile.qth, kLongTextCapacity));
    check(back.profile.locatorPower == kept(v.profile.locatorPower, kLongTextCapacity));
    check(back.profile.soundingMessage == kept(v.profile.soundingMessage, kLongTextCapacity));
    check(setupText(back) == saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    loadAnyFile(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider in(data, size);
    saveAnyValues(in);
    return 0;
}
