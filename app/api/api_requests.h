#pragma once
// The local API's requests, each mapped to what the operator would do: text
// into the transmit window, the TX, RX and Pause buttons, a station picked
// from the heard list, a popup command, a speed from the menu; and the
// station's records read back (the heard list, the setup values, the status).

#include <QJsonObject>
#include <functional>

namespace verevav {

struct Station;

// What the API reaches of a station. The operator's commands and the heard
// list's selection go through the shell, which runs them as a click would.
struct ApiStation {
    Station& station;
    std::function<void(int id)> command;
    std::function<void(int index)> selectHeard;
    std::function<int()> clients;  // API clients connected now
};

// The answer to one request: {"reply": ..., ...} or {"error": ..., ...};
// a request's "id", when it has one, comes back in its answer.
QJsonObject answerRequest(ApiStation& target, const QJsonObject& request);

}  // namespace verevav
