#pragma once
// verevav --headless: the station without a window, in the current folder.

#include "app/api/api_options.h"

namespace verevav {

// Runs until SIGINT or SIGTERM; 0 after a clean end, 1 when the station
// could not start (the sound device, the API's port).
int runHeadless(int& argc, char** argv, const ApiOptions& api);

}  // namespace verevav
