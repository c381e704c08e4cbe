// The station's ports as the desktop realises them: what the core shows on
// the window's buttons and lists, the windows it asks for (carried out after
// the pump's turn), the clock and the random source.

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QRandomGenerator>
#include <QUrl>

#include "app/desktop_station.h"
#include "app/window/menu_checks.h"
#include "app/window/text_window.h"
#include "selcall/relay_and_alert.h"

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

void DesktopStation::openPictureReceiver(PictureMode) {}

void DesktopStation::openRemotePictureSend(PictureMode, const std::string&) {}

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

LocalTime DesktopStation::localTime() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return LocalTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

std::uint32_t DesktopStation::next() { return QRandomGenerator::global()->bounded(0x7fffffffu); }

}  // namespace verevav
