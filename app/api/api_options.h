#pragma once
// Whether the local API runs, and on which port: verevav.ini (api=on,
// api_port=N), overridden by the command line (--api, --api-port=N,
// --no-api).

#include <QString>
#include <QStringList>
#include <optional>

#include "station/own_settings.h"

namespace verevav {

struct ApiOptions {
    bool on = false;
    int port = kDefaultApiPort;
};

struct CommandLine {
    bool headless = false;
    bool help = false;
    std::optional<bool> api;   // --api / --no-api
    std::optional<int> apiPort;
    QString error;             // a bad option: the program says so and ends
};

// The program's own options; anything else (Qt's own options) is left alone.
CommandLine parseCommandLine(const QStringList& arguments);
ApiOptions apiOptions(const CommandLine& line, const OwnSettings& own);

inline constexpr const char* kUsage =
    "usage: verevav [--headless] [--api | --no-api] [--api-port=N]\n"
    "  --headless     run the station without a window (no display needed)\n"
    "  --api          serve the local API on 127.0.0.1 and ::1 (api=on in verevav.ini)\n"
    "  --no-api       do not serve it, whatever verevav.ini says\n"
    "  --api-port=N   the API's TCP port, 1 to 65535 (api_port in verevav.ini; default 4386);\n"
    "                 it switches the API on\n";

}  // namespace verevav
