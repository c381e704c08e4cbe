/*
 * Turns station events and the station's Windows-1252 strings into JSON for the local API.
 * eventJson builds a common head (name, sequence number, UTC stamp) and then adds the fields that
 * the event's kind calls for, converting texts with unicodeText. jsonLine frames any object as one
 * compact line.
 */
#include "app/api/api_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "state/windows1252.h"

namespace verevav {

QString unicodeText(std::string_view windows1252) {
    QString text;
    // Each byte becomes exactly one UTF-16 unit, so the byte count is the final length.
    text.reserve(static_cast<qsizetype>(windows1252.size()));
    for (char byte : windows1252) {
        const auto unicode = windows1252ToUnicode(static_cast<unsigned char>(byte));
        // A byte with no mapping becomes U+FFFD but still takes one place, so character positions
        // match byte positions.
        text.append(QChar(static_cast<char16_t>(unicode.value_or(U'\ufffd'))));
    }
    return text;
}

// Converts first, so a local time is also written in UTC, with milliseconds and a Z suffix.
QString utcStamp(const QDateTime& utc) { return utc.toUTC().toString(Qt::ISODateWithMs); }

const char* eventName(EventKind kind) {
    switch (kind) {
        case EventKind::Character: return "char";
        case EventKind::Line: return "line";
        case EventKind::HeardList: return "heard";
        case EventKind::Header: return "header";
        case EventKind::Message: return "message";
        case EventKind::TransmitStarted: return "tx_start";
        case EventKind::TransmitEnded: return "tx_end";
        case EventKind::FileReceived: return "file";
        case EventKind::AlertReceived: return "alert";
        case EventKind::PictureReceiving: return "picture";
        case EventKind::RunMode: return "mode";
        case EventKind::Speed: return "speed";
        case EventKind::DialFrequency: return "dial";
    }
    return "unknown";
}

QJsonObject eventJson(const StationEvent& e, std::int64_t seq, const QDateTime& utc) {
    QJsonObject o{{"event", eventName(e.kind)}, {"seq", static_cast<qint64>(seq)}, {"time", utcStamp(utc)}};
    // All three are converted whether the kind uses them or not; the switch below picks which go
    // out.
    const QString text = unicodeText(e.text), from = unicodeText(e.callsign), detail = unicodeText(e.detail);
    // The same number is the SNR for characters, lines and headers, and the frequency in hertz for
    // the dial event.
    const auto number = static_cast<qint64>(e.number);
    switch (e.kind) {
        case EventKind::Character:
            o["char"] = text;
            o["snr"] = number;
            break;
        case EventKind::Line:
            o["text"] = text;
            o["snr"] = number;
            break;
        case EventKind::HeardList: {
            QJsonArray items;
            for (const std::string& item : e.items) items.append(unicodeText(item));
            o["items"] = items;
            break;
        }
        case EventKind::Header:
            o["from"] = from;
            o["snr"] = number;
            break;
        case EventKind::Message:
        case EventKind::AlertReceived:
            o["from"] = from;
            o["text"] = text;
            break;
        case EventKind::TransmitStarted: o["text"] = text; break;
        case EventKind::TransmitEnded:
            o["sent"] = text;
            o["then"] = detail;
            break;
        case EventKind::FileReceived:
            o["from"] = from;
            o["name"] = text;
            // Decoded as UTF-8 by QString::fromStdString rather than through unicodeText.
            o["path"] = QString::fromStdString(e.detail);  // a path of this machine, not text from the air
            break;
        case EventKind::PictureReceiving:
            o["from"] = from;
            o["mode"] = detail;
            break;
        case EventKind::RunMode: o["mode"] = detail; break;
        case EventKind::Speed: o["baud"] = detail; break;
        case EventKind::DialFrequency: o["hz"] = number; break;
    }
    return o;
}

QByteArray jsonLine(const QJsonObject& object) {
    // Compact output escapes any newline inside strings, so the appended line feed is the only one
    // and ends exactly one record.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace verevav
