/*
 * Switches Active mode on (button picture first, then the shared flag) and rebuilds the shared
 * folder's listings from the station's paths and file-time source.
 */
#include "selcall/selcall_station.h"

namespace verevav {

void switchActiveModeOn(SelcallStation& station) {
    station.ports.ui.showPicture(kActiveButton, "IMG_BITMAP_SELCAL_ON");
    station.flags.activeMode = true;
}

void refreshListings(SelcallStation& station) {
    produceListings(station.paths.sharedFolder, station.paths.shortListing, station.paths.longListing, station.fileTimes);
}

}  // namespace verevav
