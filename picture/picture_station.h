#pragma once
// A station's picture records: the mode flags that the transmitter and the
// receiver share, the transmitter, the "Remote Image Send" window's picture
// and the "Image Receive" window's receiver. The windows themselves are the
// shell's; they draw these records and forward their buttons.

#include <memory>
#include <string>

#include "picture/picture_loader.h"
#include "picture/picture_mode.h"
#include "picture/picture_receiver.h"
#include "picture/picture_transmitter.h"

namespace verevav {

struct PictureSendWindow {
    bool sendWindowOpen = false;
    PictureMode mode = PictureMode::LoRes;
    std::string path;                           // the picture file asked for
    std::string announcement;                   // the requester's callsign and "% S", as put into the transmit window
    std::unique_ptr<PictureSendBuffer> buffer;  // the loaded picture; none until loaded
    ProgressStrip strip;
};

struct PictureRecords {
    PictureModeFlags modes;
    PictureTransmitter transmitter;
    PictureSendWindow send;
    // Made at the first announcement (it holds some 14 MB), then kept: a
    // capture goes on after its window has closed.
    std::unique_ptr<PictureReceiver> receiver;
    bool receiveWindowOpen = false;
};

}  // namespace verevav
