// verevav: the desktop program, or with --headless the station without a
// window. It runs in the current folder, its working folder: the setup file,
// verevav.ini, the logs, Shared/ and Help/ live there.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "app/api/api_options.h"
#include "app/desktop_station.h"
#include "app/headless/run_headless.h"
#include "app/quit_signals.h"
#include "app/radio/emergency_unkey.h"
#include "app/window/main_window.h"
#include "app/window/resource_names.h"
#include "app/window/resources.h"

namespace {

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
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const verevav::CommandLine line = verevav::parseCommandLine(arguments);
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "verevav: %s\n%s", line.error.toLocal8Bit().constData(), verevav::kUsage);
        return 2;
    }
    if (line.help) {
        std::fputs(verevav::kUsage, stdout);
        return 0;
    }
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    const verevav::ApiOptions api =
        verevav::apiOptions(line, verevav::loadOwnSettings(verevav::ownSettingsFile(workingFolder)));

    // A program that dies while the radio is keyed unkeys it first.
    verevav::installEmergencyUnkey();
    if (line.headless) return verevav::runHeadless(argc, argv, api);

    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "verevav: there is no display to show the window on (DISPLAY is not set or not reachable). "
                     "Without a display, run the station with verevav --headless, or use verevav-modem: it "
                     "encodes, decodes and simulates stations offline.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("verevav");
    QApplication::setQuitOnLastWindowClosed(false);  // the PTT/CAT dialog may be the only window for a while
    verevav::loadResources();
    QIcon icon;
    for (int size : verevav::kIconSizes) icon.addFile(QString::fromStdString(verevav::iconPath(size)));
    QApplication::setWindowIcon(icon);

    verevav::MainWindow window;
    verevav::DesktopStation station(workingFolder, window);

    // Ctrl+C and a polite kill end the program as closing the window does:
    // a keyed radio is unkeyed and the setup file saved.
    verevav::onQuitSignals(&app, [&window, &station] {
        if (window.isVisible()) window.close();
        else {
            station.stop();
            QCoreApplication::exit(0);
        }
    });

    switch (station.start()) {
        case verevav::DesktopStation::StartResult::SoundFailed: return 1;
        case verevav::DesktopStation::StartResult::Stopped: return 0;
        case verevav::DesktopStation::StartResult::Running: break;
    }
    station.startApi(api);
    return app.exec();
}
