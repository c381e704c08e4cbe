#pragma once
// Whole transmissions at once, for the offline tool, tests and benchmarks:
// the same transmitter and receiver as on the air, without a sound card.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modem/modem_config.h"
#include "modem/modem_constants.h"

namespace verevav {

// The samples of a fresh transmitter sending text, up to the symbol boundary
// at which the text is used up (where the station would switch to receive).
// They are handed to sink in pieces, in order.
void renderTransmission(std::string_view text, const ModemConfig& config,
                        const std::function<void(std::span<const float>)>& sink);
std::vector<float> renderTransmission(std::string_view text, const ModemConfig& config);

// After the end of a recording the receiver goes on listening to this much
// silence, as a station goes on listening after a transmission: a tone is
// seen only once it fills much of the 16-block analysis window, so the last
// tones of a recording are still in flight when it ends.
inline constexpr std::size_t kListeningTail = 2 * kHistorySize;
// The deep receiver decides each symbol a few symbols late, so after a
// recording it listens for as long as those symbols take, at least.
std::size_t listeningTail(const ModemConfig& config);

// Every character a fresh receiver decodes from the samples (followed by the
// listening tail), squelch or not.
std::string decodeSignal(std::span<const float> samples, const ModemConfig& config);

}  // namespace verevav
