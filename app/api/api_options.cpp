/*
 * Reads the program's own switches from the command line and merges them with the saved settings.
 * The command line wins over the settings, and the settings win over the built-in defaults (API
 * off, kDefaultApiPort).
 */
#include "app/api/api_options.h"

namespace verevav {

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    // Starts at 1 to skip the program name; an argument not starting with two dashes passes
    // untouched.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--headless") line.headless = true;
        else if (a == "--help" || a == "-h") line.help = true;
        else if (a == "--api") line.api = true;
        else if (a == "--no-api") line.api = false;
        else if (a.startsWith("--api-port=")) {
            bool number = false;
            const int port = a.mid(11).toInt(&number);
            if (!number || port < 1 || port > 65535) {
                line.error = "the API port must be a number from 1 to 65535, not \"" + a.mid(11) + "\"";
                return line;
            }
            line.apiPort = port;
            // Switches the API on only when neither --api nor --no-api came earlier: "--no-api
            // --api-port=5000" keeps the API off with port 5000 stored.
            if (!line.api) line.api = true;
        } else if (a.startsWith("--")) {
            line.error = "unknown option " + a;
            return line;
        }
    }
    return line;
}

ApiOptions apiOptions(const CommandLine& line, const OwnSettings& own) {
    ApiOptions options;
    options.on = line.api.value_or(own.api.value_or(false));
    options.port = line.apiPort.value_or(own.apiPort.value_or(kDefaultApiPort));
    return options;
}

}  // namespace verevav
