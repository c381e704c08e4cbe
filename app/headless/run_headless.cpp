#include "app/headless/run_headless.h"

#include <QCoreApplication>
#include <filesystem>

#include "app/headless/headless_station.h"
#include "app/quit_signals.h"

namespace verevav {

int runHeadless(int& argc, char** argv, const ApiOptions& api) {
    // No window and no display: the event loop of a plain program.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("verevav");
    HeadlessStation station(std::filesystem::current_path());
    onQuitSignals(&app, [&station] {
        station.stop();
        QCoreApplication::exit(0);
    });
    if (!station.start(api)) return 1;
    return app.exec();
}

}  // namespace verevav
