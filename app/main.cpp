// verevav: the desktop program. It runs in the current folder, its working
// folder: the setup file, the logs, Shared/ and Help/ live there.

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/desktop_station.h"
#include "app/radio/emergency_unkey.h"
#include "app/window/main_window.h"
#include "app/window/resource_names.h"
#include "app/window/resources.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write(signalPipe[1], &byte, 1);
}

// The X display named by DISPLAY, when its local socket can be seen; Qt
// would otherwise end the program with a toolkit error of its own.
bool displayAvailable() {
    if (std::getenv("QT_QPA_PLATFORM") || std::getenv("WAYLAND_DISPLAY")) return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    const std::string name(display);
    if (name[0] != ':') return true;  // a remote display: let Qt try it
    const std::string number = name.substr(1, name.find('.') == std::string::npos ? std::string::npos : name.find('.') - 1);
    struct stat info {};
    return ::stat(("/tmp/.X11-unix/X" + number).c_str(), &info) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "verevav: there is no display to show the window on (DISPLAY is not set or not reachable). "
                     "Without a display, use verevav-modem: it encodes, decodes and simulates stations offline.\n");
        return 1;
    }
    // A program that dies while the radio is keyed unkeys it first.
    verevav::installEmergencyUnkey();
    QApplication app(argc, argv);
    QApplication::setApplicationName("verevav");
    QApplication::setQuitOnLastWindowClosed(false);  // the PTT/CAT dialog may be the only window for a while
    verevav::loadResources();
    QIcon icon;
    for (int size : verevav::kIconSizes) icon.addFile(QString::fromStdString(verevav::iconPath(size)));
    QApplication::setWindowIcon(icon);

    verevav::MainWindow window;
    verevav::DesktopStation station(std::filesystem::current_path(), window);

    // Ctrl+C and a polite kill end the program as closing the window does:
    // a keyed radio is unkeyed and the setup file saved.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&window, &station] {
            char byte;
            [[maybe_unused]] const auto ignored = ::read(signalPipe[0], &byte, 1);
            if (window.isVisible()) window.close();
            else {
                station.stop();
                QCoreApplication::exit(0);
            }
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }

    switch (station.start()) {
        case verevav::DesktopStation::StartResult::SoundFailed: return 1;
        case verevav::DesktopStation::StartResult::Stopped: return 0;
        case verevav::DesktopStation::StartResult::Running: break;
    }
    return app.exec();
}
