#include "station/picture_windows.h"

#include "state/click_queue.h"
#include "station/station.h"

namespace verevav {
namespace {

// Takes the announcement of a picture that is not sent out of the transmit
// window again, so that it neither goes out with the next transmission nor
// keeps the station from answering (requests wait for an empty window). A
// request is taken only while the window is empty, so the announcement stands
// there in one piece; what the operator typed around it stays. Once the
// transmitter has begun to send it, or the operator has changed it, it is left
// as it is.
void withdrawAnnouncement(TransmitText& window, const std::string& announcement) {
    if (announcement.empty()) return;
    const std::string text = window.text();
    const std::size_t at = text.find(announcement);
    if (at == std::string::npos) return;
    window.replace(text.substr(0, at) + text.substr(at + announcement.size()));
}

}  // namespace

void pictureLoadTimerTick(Station& station) {
    station.ports.timers.stop(kPictureLoadTimer);
    PictureRecords& picture = station.protocol.picture;
    PictureSendWindow& send = picture.send;
    if (!send.sendWindowOpen) return;
    LoadedPicture loaded{{}, "no picture reader"};
    if (station.pictureLoader) loaded = loadPicture(*station.pictureLoader, send.path);
    if (!loaded.ok()) {
        // Nothing is sent for a file that is no picture, not even its
        // announcement: the window says why and closes. The requester hears
        // nothing, as after a request lost on the air; the answers of the air
        // have no word for "not a picture".
        const std::string name = std::filesystem::path(send.path).filename().string();
        withdrawAnnouncement(station.ports.transmitWindow, send.announcement);
        closeRemotePictureSend(station);
        station.ports.ui.showWarning(name + ": " + loaded.error + "; picture not sent", "Warning!");
        return;
    }
    send.buffer = std::make_unique<PictureSendBuffer>(sendBufferFrom(loaded.picture));
    // StartPicture: the end check, the picture armed, the transmit command.
    station.ports.timers.start(kPictureEndTimer, 100);
    startPicture(picture.transmitter, send.strip);
    clickControl(station.clicks, kTxButton);
    // A transmission refused for a busy channel is tried again by timer 1.
    station.ports.timers.start(kReplyTimer, 1000);
}

void pictureEndTimerTick(Station& station) {
    if (pictureLastLineBegun(station.protocol.picture.transmitter)) closeRemotePictureSend(station);
}

void closeRemotePictureSend(Station& station) {
    PictureRecords& picture = station.protocol.picture;
    if (!picture.send.sendWindowOpen) return;
    picture.send.sendWindowOpen = false;
    picture.transmitter.pictureArmed = false;
    picture.send.buffer.reset();
    station.ports.timers.stop(kPictureEndTimer);
    station.ports.timers.stop(kPictureLoadTimer);
    station.ports.ui.closeRemotePictureSend();
}

bool pictureReceiverButton(Station& station, int id) {
    PictureRecords& picture = station.protocol.picture;
    if (!picture.receiver) return false;
    return pressPictureButton(*picture.receiver, picture.modes, id);
}

void closePictureReceiveWindow(Station& station) {
    PictureRecords& picture = station.protocol.picture;
    picture.receiveWindowOpen = false;
    if (picture.receiver) closePictureReceiver(*picture.receiver);
}

void demodulatePictureSamples(Station& station, std::span<const float> samples) {
    PictureRecords& picture = station.protocol.picture;
    if (!picture.receiver) return;
    for (float x : samples) {
        if (!picture.receiver->pictureCapture) return;
        demodulatePictureSample(*picture.receiver, picture.modes, x);
    }
}

bool generatePictureSamples(Station& station, std::span<float> out) {
    PictureRecords& picture = station.protocol.picture;
    if (!picture.transmitter.pictureArmed || !picture.send.buffer || station.ports.transmitWindow.length() != 0)
        return false;
    station.flags.pictureSending = true;
    const bool receiving = station.flags.runMode == RunMode::Receiving;
    for (float& x : out) x = pictureGeneratorSample(picture.transmitter, picture.modes, *picture.send.buffer,
                                                   picture.send.strip, receiving);
    if (picture.transmitter.rxClickWanted) {
        picture.transmitter.rxClickWanted = false;
        clickControl(station.clicks, kRxButton);  // posted, run after this turn's audio
    }
    return true;
}

}  // namespace verevav
