#pragma once
// Ctrl+C (SIGINT), a polite kill (SIGTERM) and a closed terminal (SIGHUP)
// turned into a call on the event loop, where the program may end cleanly:
// the radio unkeyed and the setup file saved.

#include <QObject>
#include <functional>

namespace verevav {

// Calls quit on the event loop of context's thread at each of those signals.
// False when the signals could not be caught (they then end the program as
// they would anyway; the emergency unkey still runs).
bool onQuitSignals(QObject* context, std::function<void()> quit);

}  // namespace verevav
