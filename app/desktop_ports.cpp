// The station's ports as the desktop realises them: what the core shows on
// the window's buttons and lists, the windows it asks for (carried out after
// the pump's turn), the clock and the random source.

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QRandomGenerator>
#include <QUrl>

#include "app/desktop_station.h"
#include "app/picture/picture_jpeg.h"
#include "app/window/text_window.h"
#include "selcall/logs.h"
#include "selcall/relay_and_alert.h"
#include "station/commands.h"
#include "station/dial_log.h"
#include "station/picture_windows.h"

namespace verevav {

void DesktopStation::showPicture(int button, std::string_view picture) {
    if (PictureButton* b = window_.button(button)) b->showPicture(picture);
}

void DesktopStation::heardListChanged(const std::vector<std::string>& items) { window_.showHeardList(items); }

void DesktopStation::settingsChanged() { window_.menu().setChecked(checkedMenuItems(station_)); }

void DesktopStation::focusTransmitWindow() { window_.transmitWindow().setFocus(); }

// Each alert has a window of its own; closing it queues the acknowledgement.
void DesktopStation::openAlert(const AlertRecord& alert, const std::string& text) {
    requests_.push_back([this, alert, text] {
        auto* dialog = new AlertDialog(fromWindows1252(text));
        dialog->onOk = [this] {
            if (!stopped_) window_.transmitWindow().setFocus();
        };
        dialog->onClosed = [this, alert] {
            if (!stopped_) onAlertClosed(station_.protocol, alert);
        };
        std::erase_if(alerts_, [](const QPointer<AlertDialog>& open) { return open.isNull(); });
        alerts_.emplace_back(dialog);
        dialog->show();
    });
}

void DesktopStation::beep(int, int) { QApplication::beep(); }

// A new announcement replaces the receive window with a fresh one; the core
// has already set the receiver up in the announced mode, so the old window
// goes without telling it.
void DesktopStation::openPictureReceiver(PictureMode) {
    requests_.push_back([this] {
        if (receiveWindow_) {
            receiveWindow_->onClosed = nullptr;
            delete receiveWindow_.data();
        }
        auto* w = new ImageReceiveWindow(station_.protocol.picture, &window_);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->onButton = [this, w](int id) {
            if (stopped_) return;
            pictureReceiverButton(station_, id);
            w->refresh();
        };
        w->onSave = [this] {
            if (!stopped_) saveReceivedPicture();
        };
        w->onClosed = [this] {
            if (!stopped_) closePictureReceiveWindow(station_);
        };
        receiveWindow_ = w;
        w->move(10, 300);
        w->show();
        w->refresh();
    });
}

// "Save Pic" and a right click: the name from a save dialog of the main
// window, ".jpg" appended whatever it ends with. A failed write is not
// reported, as with any other picture the station saves.
void DesktopStation::saveReceivedPicture() {
    const QString start = QString::fromStdString(station_.paths.sharedFolder.string());
    const QString chosen = QFileDialog::getSaveFileName(&window_, "Save Pic", start, "JPG (*.jpg)", nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty() || stopped_ || !station_.protocol.picture.receiver) return;
    savePictureJpeg(*station_.protocol.picture.receiver, chosen.left(260));
}

void DesktopStation::openRemotePictureSend(PictureMode, const std::string&) {
    requests_.push_back([this] {
        if (sendWindow_) {
            sendWindow_->onClosed = nullptr;
            delete sendWindow_.data();
        }
        auto* w = new RemoteImageSendWindow(station_.protocol.picture.send, &window_);
        w->onClosed = [this] {
            if (!stopped_) verevav::closeRemotePictureSend(station_);
        };
        sendWindow_ = w;
        w->move(10, 10);
        w->show();
    });
}

void DesktopStation::closeRemotePictureSend() {
    requests_.push_back([this] {
        if (!sendWindow_) return;
        sendWindow_->onClosed = nullptr;
        sendWindow_->close();
        sendWindow_->deleteLater();
    });
}

void DesktopStation::showWarning(const std::string& text, const std::string& caption) {
    requests_.push_back([this, text, caption] { notices_.show(fromWindows1252(caption), fromWindows1252(text)); });
}

void DesktopStation::showInformation(const std::string& text, const std::string& caption) {
    requests_.push_back([this, text, caption] {
        notices_.show(fromWindows1252(caption), fromWindows1252(text), QMessageBox::Information);
    });
}

void DesktopStation::showReceivedFile(const std::string& path) {
    requests_.push_back([this, path] {
        auto* view = new TextWindow(&window_);
        view->showReceivedFile(path);
        view->show();
    });
}

void DesktopStation::openFolder(const std::string& path) {
    requests_.push_back(
        [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))); });
}

void DesktopStation::windowTimerTick(int timerId) {
    if (timerId == kWaterfallTimer) window_.repaintDisplay();
}

// Only while the rig answers: a dial read before it went silent may be stale.
void DesktopStation::recordLogged(ReceivedLog log, const std::string& heardRecord) {
    if (!dial_ || rigSilent_) return;
    appendRecord(dialLogFile(station_.paths.workingFolder), dialLogRecord(localTime(), log, heardRecord, *dial_));
}

LocalTime DesktopStation::localTime() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return LocalTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

std::uint32_t DesktopStation::next() { return QRandomGenerator::global()->bounded(0x7fffffffu); }

}  // namespace verevav
