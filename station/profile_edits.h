#pragma once
// The station's texts as the operator edits them in their dialogs: which
// field each dialog edits, how much it holds, and what OK does with the text.

#include <cstddef>
#include <string>
#include <string_view>

#include "state/shell_flags.h"
#include "state/station_profile.h"

namespace verevav {

// The five edit dialogs, by their resource numbers.
enum class ProfileText {
    Callsign = 1006,
    QtcMessage = 1007,
    Qth = 1008,
    SoundingMessage = 1010,
    LocatorPower = 1012,
};

std::size_t capacityOf(ProfileText which);
const std::string& fieldOf(const StationProfile& profile, ProfileText which);

// OK: the edited text goes into the field, cut to the field's capacity; then
// every line feed and every carriage return is removed, so that lines typed
// in a multi-line edit join without a blank. A new locator also renews
// locatorWithCrc, so the next sounding with PROP carries it.
void confirmProfileEdit(StationProfile& profile, ProfileText which, std::string_view edited);

// The "PROP" box of the sounding dialog acts at once, whichever button then
// closes the dialog.
inline void setPropSounding(ShellFlags& flags, bool checked) { flags.propSounding = checked; }

// Removes every occurrence of c from text; the rest keeps its order.
void removeChar(char c, std::string& text);

}  // namespace verevav
