/*
 * Lists the sound server's sinks and sources through libpulse, with a private main loop driven on
 * the calling thread until a deadline. readServerDevices connects without autospawn, waits for the
 * context to be ready, asks for both lists, and runs the loop until both end-of-list callbacks
 * have brought the shared Listing's pending count to zero. An error in either list, or a deadline
 * reached before both finish, throws everything away and yields an empty vector.
 */
#include "app/sound/server_devices.h"

#include <algorithm>
#include <string>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

namespace verevav {

namespace {

// Accepts only a non-empty name made wholly of ASCII letters, digits, '.', '-' and '_':
// "usb.card-1" passes, a name with a space or a colon does not.
bool plainName(const char* name) {
    if (!name || !*name) return false;
    const std::string s(name);
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_';
    });
}

// What the callbacks fill in while the main loop runs.
struct Listing {
    std::vector<ServerDevice> sinks;
    std::vector<ServerDevice> sources;
    int pending = 0;  // lists not yet complete
    bool failed = false;
};

void add(std::vector<ServerDevice>& to, const char* name, const char* description, bool input) {
    if (!plainName(name)) return;
    // A missing or empty description falls back to the device name itself.
    to.push_back({name, description && *description ? description : name, input});
}

void onSink(pa_context*, const pa_sink_info* info, int eol, void* userData) {
    auto& listing = *static_cast<Listing*>(userData);
    if (eol < 0) listing.failed = true;
    // A nonzero eol ends the list, a negative one with an error; either way the list counts as
    // complete, and the failed flag is what later discards the result.
    if (eol != 0) {
        --listing.pending;
        return;
    }
    if (info) add(listing.sinks, info->name, info->description, false);
}

void onSource(pa_context*, const pa_source_info* info, int eol, void* userData) {
    auto& listing = *static_cast<Listing*>(userData);
    if (eol < 0) listing.failed = true;
    if (eol != 0) {
        --listing.pending;
        return;
    }
    if (info) add(listing.sources, info->name, info->description, true);
}

// Runs the loop for at most what is left of the limit; false when time is up.
bool iterate(pa_mainloop* loop, std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The poll wait is in microseconds and capped at 100 ms, so the deadline is checked again at
    // least that often even when the server sends nothing.
    if (pa_mainloop_prepare(loop, static_cast<int>(std::min<long long>(left.count(), 100000))) < 0) return false;
    if (pa_mainloop_poll(loop) < 0) return false;
    return pa_mainloop_dispatch(loop) >= 0;
}

}  // namespace

std::vector<ServerDevice> readServerDevices(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "verevav device list");
    Listing listing;
    // A server that is not running is not started for a look at its devices.
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        pa_context_state_t state = PA_CONTEXT_CONNECTING;
        while ((state = pa_context_get_state(context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) &&
               iterate(loop, end)) {
        }
        if (state == PA_CONTEXT_READY) {
            // The count covers the two requests; a request that could not be sent is counted off
            // at once, so the wait below never waits for a callback that cannot come.
            listing.pending = 2;
            if (pa_operation* o = pa_context_get_sink_info_list(context, onSink, &listing)) pa_operation_unref(o);
            else --listing.pending;
            if (pa_operation* o = pa_context_get_source_info_list(context, onSource, &listing)) pa_operation_unref(o);
            else --listing.pending;
            while (listing.pending > 0 && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && iterate(loop, end)) {
            }
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    // A result is returned only when both lists finished without error, sinks first and then
    // sources.
    if (listing.pending > 0 || listing.failed) return {};
    std::vector<ServerDevice> devices = std::move(listing.sinks);
    devices.insert(devices.end(), listing.sources.begin(), listing.sources.end());
    return devices;
}

}  // namespace verevav
