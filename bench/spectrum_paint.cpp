// What the spectrum display costs the UI thread, on which the station's pump
// also runs. The station is fed a tone in noise so that the waterfall has
// real rows. Prints:
//   - one paint of the whole client area (927 x 518) into an image: the
//     painter alone;
//   - one tick of the waterfall timer in the shown window: a paint at once
//     and a second one from the event loop, through Qt's backing store;
//   - the UI thread's share at the fast speed (a tick every 50 ms, two
//     paints each), from the thread's CPU time over a run of real ticks.
//
//   verevav_bench_spectrum [--seconds S]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM or a display says otherwise.
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/station_display.h"
#include "station/memory_ports.h"
#include "station/station.h"

using namespace verevav;

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A tone at 1520 Hz in noise, a few seconds of it through the receiver.
void feedSignal(Station& station) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    std::vector<float> samples(8000 * 4);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.1f * static_cast<float>(std::sin(2 * M_PI * 1520.0 * static_cast<double>(i) / 8000)) + noise(random);
    receiveAudio(station, samples);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "verevav-bench-spectrum";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::int64_t samples = 0;
    MemoryPorts ports(samples, LocalTime{2026, 12, 16, 12, 0, 0}, 1);
    Station station(folder, ports.ports());
    startUp(station);
    station.brightness = 60;
    station.receiver->notches[0].notchOn = true;
    feedSignal(station);

    // The painter alone.
    {
        SpectrumPainter painter;
        QImage image(927, 518, QImage::Format_RGB32);
        const int paints = 2000;
        const double start = threadCpuSeconds();
        for (int i = 0; i < paints; ++i) {
            QPainter p(&image);
            painter.paint(p, image.size(), spectrumFrame(station), true);
        }
        const double each = (threadCpuSeconds() - start) / paints;
        std::printf("paint of the whole client area into an image: %.1f us\n", each * 1e6);
    }

    MainWindow window;
    bindSpectrumDisplay(window, station, [] {});
    window.resize(927, 518 + window.menuBar()->sizeHint().height());
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    std::printf("platform %s, client area %d x %d\n", qPrintable(QApplication::platformName()),
                window.clientArea().width(), window.clientArea().height());

    // Ticks back to back: what one tick costs.
    {
        const int ticks = 1000;
        const double start = threadCpuSeconds();
        for (int i = 0; i < ticks; ++i) {
            window.repaintDisplay();
            QApplication::processEvents();
        }
        const double each = (threadCpuSeconds() - start) / ticks;
        std::printf("tick of the waterfall timer (two paints, shown window): %.1f us\n", each * 1e6);
    }

    // Real ticks at the fast speed; the thread's CPU time against the wall clock.
    {
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            window.repaintDisplay();
        });
        const double cpu0 = threadCpuSeconds(), wall0 = wallSeconds();
        tick.start(50);
        QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QApplication::quit);
        app.exec();
        const double cpu = threadCpuSeconds() - cpu0, wall = wallSeconds() - wall0;
        std::printf("%d ticks at 50 ms over %.1f s: UI thread busy %.2f %% of the time (%.1f us a tick)\n", ticks,
                    wall, 100.0 * cpu / wall, cpu / std::max(ticks, 1) * 1e6);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
