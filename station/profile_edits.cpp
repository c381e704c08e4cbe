/*
 * Maps each edit dialog to the profile string it changes and applies a confirmed edit: the text is
 * clipped to the field's capacity and stripped of line breaks, and a locator edit also rebuilds
 * locatorWithCrc.
 */
#include "station/profile_edits.h"

#include <algorithm>

#include "selcall/crc8.h"

namespace verevav {

namespace {

// A value that matches no returning case, LocatorPower included, falls through to locatorPower, so
// a reference is always returned.
std::string& field(StationProfile& p, ProfileText which) {
    switch (which) {
        case ProfileText::Callsign: return p.callsign;
        case ProfileText::QtcMessage: return p.qtcMessage;
        case ProfileText::Qth: return p.qth;
        case ProfileText::SoundingMessage: return p.soundingMessage;
        case ProfileText::LocatorPower: break;
    }
    return p.locatorPower;
}

}  // namespace

std::size_t capacityOf(ProfileText which) {
    return which == ProfileText::Callsign ? kShortTextCapacity : kLongTextCapacity;
}

const std::string& fieldOf(const StationProfile& profile, ProfileText which) {
    // The const_cast only lets field() be shared; the reference goes back as const and nothing is
    // written through it.
    return field(const_cast<StationProfile&>(profile), which);
}

void removeChar(char c, std::string& text) { std::erase(text, c); }

void confirmProfileEdit(StationProfile& profile, ProfileText which, std::string_view edited) {
    std::string& text = field(profile, which);
    text = clipToCapacity(edited, capacityOf(which));
    removeChar('\n', text);
    removeChar('\r', text);
    // The CRC copy is built from the stored text, already clipped and without line breaks, not
    // from edited.
    if (which == ProfileText::LocatorPower) profile.locatorWithCrc = locatorWithCrc(profile.locatorPower);
}

}  // namespace verevav
