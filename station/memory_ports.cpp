/*
 * Implements the in-memory clock and user interface. The clock adds the elapsed whole seconds of
 * the referenced sample counter to a fixed start time and returns a calendar time. Every reporting
 * method of the user interface goes through event, which adds a "kind: text" line to events and
 * passes the same pair to the optional callback. The list and the callback therefore see the same
 * sequence, in call order.
 */
#include "station/memory_ports.h"

#include <ctime>

#include "modem/modem_constants.h"

namespace verevav {

// samples_ is a reference, so each call reads the counter as it is now. The integer division drops
// a partial second: 2.5 seconds of samples add 2.
LocalTime VirtualClock::localTime() const {
    std::tm t{};
    // tm counts years from 1900 and months from 0. timegm carries any overflow, so a start of
    // 23:59:59 plus 2 s gives 00:00:01 of the next day.
    t.tm_year = start_.year - 1900;
    t.tm_mon = start_.month - 1;
    t.tm_mday = start_.day;
    t.tm_hour = start_.hour;
    t.tm_min = start_.minute;
    t.tm_sec = start_.second;
    // The calendar arithmetic of UTC, so that no time zone or daylight saving enters.
    const std::time_t seconds = timegm(&t) + static_cast<std::time_t>(samples_ / kSampleRate);
    std::tm now{};
    gmtime_r(&seconds, &now);
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
}

void MemoryUi::event(const std::string& kind, const std::string& text) {
    events.push_back(kind + ": " + text);
    if (onEvent) onEvent(kind, text);
}

void MemoryUi::showPicture(int button, std::string_view picture) {
    // Showing the same picture again reports nothing. A button not yet in the map reads as empty,
    // so its first picture is reported unless that picture is empty too.
    if (pictures[button] == picture) return;
    pictures[button] = std::string(picture);
    event("button", std::to_string(button) + " " + std::string(picture));
}

void MemoryUi::heardListChanged(const std::vector<std::string>& items) {
    heardList = items;
    std::string text;
    // Joins the items with ", ": {"allcall", "AB1"} gives "allcall, AB1".
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    event("heard list", text);
}

void MemoryUi::openAlert(const AlertRecord& alert, const std::string& text) {
    openAlerts.push_back(alert);
    event("alert window", text);
}

void MemoryUi::beep(int hz, int milliseconds) {
    event("beep", std::to_string(hz) + " Hz, " + std::to_string(milliseconds) + " ms");
}

void MemoryUi::openPictureReceiver(PictureMode mode) { event("picture receiver", std::string(1, pictureModeLetter(mode))); }

void MemoryUi::openRemotePictureSend(PictureMode mode, const std::string& path) {
    event("remote picture send", std::string(1, pictureModeLetter(mode)) + " " + path);
}

}  // namespace verevav
