#include "station/memory_ports.h"

#include <ctime>

#include "modem/modem_constants.h"

namespace verevav {

LocalTime VirtualClock::localTime() const {
    std::tm t{};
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

void VirtualTimers::start(int id, int periodMs) {
    const std::int64_t period = std::max<std::int64_t>(1, static_cast<std::int64_t>(periodMs) * kSampleRate / 1000);
    timers_[id] = {period, samples_ + period};
    if (onEvent) onEvent("timer", std::to_string(id) + " started, " + std::to_string(periodMs) + " ms");
}

void VirtualTimers::stop(int id) {
    if (timers_.erase(id) && onEvent) onEvent("timer", std::to_string(id) + " stopped");
}

int VirtualTimers::takeDue() {
    int id = -1;
    std::int64_t earliest = samples_;
    for (const auto& [timerId, timer] : timers_) {
        if (timer.due <= earliest && (id < 0 || timer.due < earliest)) {
            id = timerId;
            earliest = timer.due;
        }
    }
    if (id >= 0) timers_[id].due += timers_[id].periodSamples;
    return id;
}

const char* pictureModeLetter(PictureMode mode) {
    switch (mode) {
        case PictureMode::LoRes: return "S";
        case PictureMode::HiRes: return "L";
        case PictureMode::Hd: return "V";
        case PictureMode::KapFax: return "F";
    }
    return "?";
}

void MemoryUi::event(const std::string& kind, const std::string& text) {
    events.push_back(kind + ": " + text);
    if (onEvent) onEvent(kind, text);
}

void MemoryUi::showPicture(int button, std::string_view picture) {
    if (pictures[button] == picture) return;
    pictures[button] = std::string(picture);
    event("button", std::to_string(button) + " " + std::string(picture));
}

void MemoryUi::heardListChanged(const std::vector<std::string>& items) {
    heardList = items;
    std::string text;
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

void MemoryUi::openPictureReceiver(PictureMode mode) { event("picture receiver", pictureModeLetter(mode)); }

void MemoryUi::openRemotePictureSend(PictureMode mode, const std::string& path) {
    event("remote picture send", std::string(pictureModeLetter(mode)) + " " + path);
}

}  // namespace verevav
