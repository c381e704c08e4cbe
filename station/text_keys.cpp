#include "station/text_keys.h"

#include "state/shell_flags.h"
#include "station/commands.h"
#include "station/station.h"

namespace verevav {

TransmitKey transmitKey(std::optional<unsigned char> typed, const ShellFlags& flags) {
    if (!typed) return TransmitKey::Insert;
    if (*typed == '\r') return TransmitKey::Transmit;
    if (*typed == 0x1b) return TransmitKey::Receive;
    return flags.pictureSending ? TransmitKey::Discard : TransmitKey::Insert;
}

void helpKey(Station& station, int selected) {
    if (!station.flags.activeMode) return;
    // The same as clicking the item: nothing while a picture is being sent
    // or when the item is empty.
    selectHeardListItem(station, selected);
}

}  // namespace verevav
