// Whether the local API runs and where: the command line over verevav.ini,
// and options that are wrong stop the program before anything starts.

#include <gtest/gtest.h>

#include "app/api/api_options.h"

namespace verevav {
namespace {

// Each case gives the arguments, the settings file's values and the expected on, port and
// headless; headless is read from the parsed line, not from apiOptions.
TEST(ApiOptions, TheCommandLineDecidesOverTheSettingsFile) {
    struct Case {
        QStringList arguments;
        OwnSettings own;
        bool on;
        int port;
        bool headless;
    };
    OwnSettings onAt5000;
    onAt5000.api = true;
    onAt5000.apiPort = 5000;
    // --no-api beats both the settings file and a port given on the line, yet the port still comes
    // through (6000); a port alone switches the API on; Qt's -platform offscreen must not count as
    // an error.
    const Case cases[] = {
        {{"verevav"}, {}, false, kDefaultApiPort, false},
        {{"verevav"}, onAt5000, true, 5000, false},
        {{"verevav", "--headless"}, onAt5000, true, 5000, true},
        {{"verevav", "--no-api"}, onAt5000, false, 5000, false},
        {{"verevav", "--api"}, {}, true, kDefaultApiPort, false},
        {{"verevav", "--api-port=6000"}, {}, true, 6000, false},        // a port switches it on
        {{"verevav", "--no-api", "--api-port=6000"}, {}, false, 6000, false},
        {{"verevav", "-platform", "offscreen"}, {}, false, kDefaultApiPort, false},  // Qt's own
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        // Every case here must parse cleanly; refused options are the other test's business.
        ASSERT_TRUE(line.error.isEmpty()) << c.arguments.join(' ').toStdString();
        const ApiOptions options = apiOptions(line, c.own);
        EXPECT_EQ(options.on, c.on) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.port, c.port) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.headless, c.headless) << c.arguments.join(' ').toStdString();
    }
}

TEST(ApiOptions, WrongOptionsAreRefused) {
    for (const char* wrong : {"--api-port=0", "--api-port=65536", "--api-port=", "--api-port=12ab", "--api-address=0.0.0.0",
                              "--headles"}) {
        const CommandLine line = parseCommandLine({"verevav", wrong});
        EXPECT_FALSE(line.error.isEmpty()) << wrong;
    }
}

}  // namespace
}  // namespace verevav
