// Any bytes as a setup file: loading never crashes, and what is saved from
// the loaded values loads back to the same values.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "station/setup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace verevav;
    const SetupValues loaded = parseSetupText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string saved = setupText(loaded);
    if (setupText(parseSetupText(saved)) != saved) std::abort();
    if (loaded.profile.callsign.size() > kShortTextCapacity || loaded.profile.qth.size() > kLongTextCapacity) std::abort();
    return 0;
}
