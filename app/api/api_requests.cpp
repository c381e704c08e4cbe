/*
 * Answers one API request object according to its "cmd". Operator commands go to the shell's
 * callbacks in ApiStation, queued text goes into the transmit window, and reads build objects from
 * the station's records. run picks the command and returns either its result or an object from
 * error(). answerRequest then adds "reply" to a success and copies the request's "id" into any
 * answer. Texts leave as Unicode through unicodeText; queued text arrives as UTF-8 and is turned
 * back into Windows-1252.
 */
#include "app/api/api_requests.h"

#include <QJsonArray>
#include <cmath>
#include <optional>

#include "app/api/api_json.h"
#include "modem/squelch.h"
#include "state/text_area.h"
#include "state/windows1252.h"
#include "station/commands.h"
#include "station/event_report.h"
#include "station/station.h"

namespace verevav {
namespace {

QJsonObject error(const QString& what, const QString& detail) { return {{"error", what}, {"detail", detail}}; }

QJsonArray heardItems(const Station& station) {
    QJsonArray items;
    for (const std::string& item : station.protocol.heardList.items) items.append(unicodeText(item));
    return items;
}

// The heard list's entry for a callsign, as the list holds it or in other case; -1 when none.
int heardIndex(const Station& station, const QString& callsign) {
    const auto& items = station.protocol.heardList.items;
    // The first pass looks for an exact match through the whole list before the second pass
    // ignores case. With items "dl1abc" and "DL1ABC", a request for "DL1ABC" gets index 1, not 0.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QString item = unicodeText(items[i]);
            if (pass == 0 ? item == callsign : item.compare(callsign, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
    }
    return -1;
}

QJsonObject setup(const Station& s) {
    const RigSettings& rig = s.rig;
    return {{"callsign", unicodeText(s.profile.callsign)},
            {"qth", unicodeText(s.profile.qth)},
            {"locator", unicodeText(s.profile.locatorPower)},
            {"qtc", unicodeText(s.profile.qtcMessage)},
            {"sounding_message", unicodeText(s.profile.soundingMessage)},
            {"input_device", s.modem.inputDevice},
            {"output_device", s.modem.outputDevice},
            {"serial_port", QString::fromStdString(rig.portName)},
            {"serial_baud", rig.baudRate},
            {"rig_index", rig.rigIndex},
            {"transmit_limit_seconds", s.transmitLimitSeconds}};
}

QJsonObject status(const Station& s, int clients) {
    const Squelch squelch = squelchOf(*s.receiver, s.modem);
    // The SNR is rounded half away from zero (7.5 reports 8), and api_clients is whatever count
    // the caller passes in.
    return {{"mode", runModeName(s.flags.runMode)},
            {"baud", baudName(s.modem.symbolLengthFactor)},
            {"tone_spacing", s.modem.toneSpacing},
            {"receiver", s.modem.receiver == ReceiverKind::Deep ? "deep" : "standard"},
            {"active", s.flags.activeMode},
            {"tx_inhibit", s.flags.txInhibit},
            {"squelch_open", squelchOpen(squelch)},
            {"snr", static_cast<qint64>(std::lround(s.receiver->decoder.snr))},
            {"transmit_text", unicodeText(s.ports.transmitWindow.text())},
            {"transmissions", s.transmissions},
            {"api_clients", clients}};
}

// Picks the station named by "to" in the heard list; an error when it is not there.
std::optional<QJsonObject> selectNamed(ApiStation& target, const QJsonObject& request) {
    const QJsonValue to = request.value("to");
    const QJsonValue index = request.value("index");
    int at = -1;
    // "to" wins when both are given; an "index" that is not a whole number becomes -1 and so ends
    // as "not heard".
    if (to.isString()) at = heardIndex(target.station, to.toString());
    else if (index.isDouble()) at = index.toInt(-1);
    else return error("bad request", "name the station with \"to\" (a callsign) or \"index\" (in the heard list)");
    // Covers an unknown callsign (-1) as well as an index outside the list.
    if (at < 0 || at >= static_cast<int>(target.station.protocol.heardList.items.size()))
        return error("not heard", "the heard list has no such station");
    target.selectHeard(at);
    // An empty result means the selection succeeded; otherwise the caller returns the error
    // object.
    return std::nullopt;
}

QJsonObject run(ApiStation& target, const QJsonObject& request) {
    Station& station = target.station;
    const QString cmd = request.value("cmd").toString();
    if (cmd == "tx" || cmd == "rx" || cmd == "pause") {
        target.command(cmd == "tx" ? kTxButton : cmd == "rx" ? kRxButton : kPauseButton);
        // The mode is read back after the command has been handed on.
        return {{"mode", runModeName(station.flags.runMode)}};
    }
    if (cmd == "queue") {
        const QJsonValue text = request.value("text");
        if (!text.isString()) return error("bad request", "\"queue\" takes a \"text\"");
        const auto bytes = utf8ToWindows1252(text.toString().toStdString());
        // One unsendable character rejects the whole text, and nothing is inserted.
        if (!bytes) return error("bad request", "the text holds a character the station cannot send");
        insertAtCaretThenEnd(station.ports.transmitWindow, *bytes);
        return {{"transmit_text", unicodeText(station.ports.transmitWindow.text())}};
    }
    if (cmd == "select") {
        if (auto failed = selectNamed(target, request)) return *failed;
        return {{"transmit_text", unicodeText(station.ports.transmitWindow.text())}};
    }
    if (cmd == "popup") {
        const QString character = request.value("command").toString();
        // Exactly one character is accepted; any other length, or a character popupCommand does
        // not know, leaves id at 0.
        const int id = character.size() == 1 ? popupCommand(static_cast<char>(character[0].toLatin1())) : 0;
        if (id == 0) return error("bad request", "\"command\" is one of ? $ @ & ^ < > # + | ! ~ _ *");
        // Selection is optional here, but a failed one stops the command from running.
        if (request.contains("to") || request.contains("index")) {
            if (auto failed = selectNamed(target, request)) return *failed;
        }
        target.command(id);
        return {{"transmit_text", unicodeText(station.ports.transmitWindow.text())}};
    }
    if (cmd == "speed") {
        const QString baud = request.value("baud").toString();
        // Only these exact strings match: "0.50", or the number 1 instead of a string, yields no
        // id and the error.
        const int id = baud == "1" ? 445 : baud == "0.5" ? 446 : baud == "0.25" ? 447 : 0;
        if (id == 0) return error("bad request", "\"baud\" is \"1\", \"0.5\" or \"0.25\"");
        target.command(id);
        return {{"baud", baudName(station.modem.symbolLengthFactor)}};
    }
    if (cmd == "heard") return {{"items", heardItems(station)}};
    if (cmd == "setup") return setup(station);
    // Reports 0 clients when no count function is set.
    if (cmd == "status") return status(station, target.clients ? target.clients() : 0);
    // A missing "cmd" reads as an empty string and matched nothing above. A "cmd" that is present
    // but unknown, even one that is not a string, is echoed back.
    if (!request.contains("cmd")) return error("bad request", "a request names its \"cmd\"");
    return {{"error", "unknown command"}, {"cmd", request.value("cmd")}};
}

}  // namespace

QJsonObject answerRequest(ApiStation& target, const QJsonObject& request) {
    QJsonObject answer = run(target, request);
    // Errors carry no "reply"; a success echoes the command name.
    if (!answer.contains("error")) answer.insert("reply", request.value("cmd"));
    // Any JSON value works as an id and comes back unchanged, on errors too.
    if (request.contains("id")) answer.insert("id", request.value("id"));
    return answer;
}

}  // namespace verevav
