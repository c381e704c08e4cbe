#include "app/api/api_server.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "app/api/api_json.h"

namespace verevav {

namespace {
// A dropped client that does not read its last lines is cut off after this.
constexpr int kDropGraceMs = 5000;
}

struct ApiServer::Client {
    QTcpSocket* socket = nullptr;
    QString name;          // "127.0.0.1:40212"
    QByteArray pending;    // received, not yet a whole line
    bool skipping = false; // the rest of an overlong line is discarded up to its end
    bool gone = false;     // disconnected or dropped: nothing more is sent or read
};

ApiServer::ApiServer(ApiLimits limits, QObject* parent) : QObject(parent), limits_(limits) {
    for (QTcpServer* server : {&v4_, &v6_})
        connect(server, &QTcpServer::newConnection, this, [this, server] { accept(*server); });
}

ApiServer::~ApiServer() {
    for (const auto& client : clients_) {
        client->socket->disconnect(this);
        client->socket->abort();
        delete client->socket;
    }
}

QString ApiServer::listen(quint16 port) {
    if (!v4_.listen(QHostAddress::LocalHost, port))
        return "cannot listen on 127.0.0.1 port " + QString::number(port) + ": " + v4_.errorString();
    // The same port on ::1; a system without IPv6 is served on 127.0.0.1 alone.
    v6_.listen(QHostAddress::LocalHostIPv6, v4_.serverPort());
    return {};
}

quint16 ApiServer::port() const { return v4_.serverPort(); }

int ApiServer::clients() const {
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return !c->gone; }));
}

void ApiServer::tell(const QString& text) const {
    if (log) log(text);
}

void ApiServer::accept(QTcpServer& server) {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        // Only this machine may drive the station, whatever reached the port.
        if (!socket->peerAddress().isLoopback()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->name = socket->peerAddress().toString() + ":" + QString::number(socket->peerPort());
        Client* c = client.get();
        clients_.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { readFrom(*c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            if (!c->gone) tell("API client " + c->name + " went");
            c->gone = true;
            sweep();
        });
        tell("API client " + c->name + " came");
        if (greeting) send(*c, jsonLine(greeting()));
    }
}

void ApiServer::broadcast(const QJsonObject& message) {
    const QByteArray line = jsonLine(message);
    // A client dropped on the way is only marked; the list stays as it is.
    for (std::size_t i = 0; i < clients_.size(); ++i) send(*clients_[i], line);
}

void ApiServer::readFrom(Client& client) {
    if (client.gone) {
        static_cast<void>(client.socket->readAll());
        return;
    }
    client.pending += client.socket->readAll();
    for (;;) {
        if (client.gone) return;
        const qsizetype end = client.pending.indexOf('\n');
        const qsizetype length = end < 0 ? client.pending.size() : end;
        if (length > limits_.lineBytes && !client.skipping) {
            send(client, jsonLine({{"error", "line too long"},
                                   {"detail", "a request line may hold " + QString::number(limits_.lineBytes) +
                                                  " bytes; this one is skipped"}}));
            client.skipping = true;
        }
        if (end < 0) {
            if (client.skipping) client.pending.clear();
            return;
        }
        QByteArray line = client.pending.left(end);
        client.pending.remove(0, end + 1);
        if (client.skipping) {
            client.skipping = false;  // the end of the overlong line
            continue;
        }
        handleLine(client, std::move(line));
    }
}

void ApiServer::handleLine(Client& client, QByteArray line) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.trimmed().isEmpty()) return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const QString detail = error.error != QJsonParseError::NoError
                                   ? error.errorString() + " at byte " + QString::number(error.offset)
                                   : QString("a request is a JSON object");
        send(client, jsonLine({{"error", "bad json"}, {"detail", detail}}));
        return;
    }
    if (answer) send(client, jsonLine(answer(document.object())));
}

void ApiServer::send(Client& client, const QByteArray& line) {
    if (client.gone) return;
    const qint64 unread = client.socket->bytesToWrite();
    if (unread + line.size() > limits_.unreadBytes) {
        drop(client, "the client fell behind: " + QString::number(unread) + " bytes were waiting to be read");
        return;
    }
    client.socket->write(line);
}

// The client gets what was written and why it is dropped, if it reads in
// time. Until its data has left, what it still sends is read and thrown
// away: a socket closed with unread input would be reset, and the reset
// would take the last lines from the client.
void ApiServer::drop(Client& client, const QString& reason) {
    client.gone = true;
    tell("API client " + client.name + " dropped: " + reason);
    QTcpSocket* socket = client.socket;
    socket->write(jsonLine({{"event", "dropped"}, {"reason", reason}}));
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0) socket->disconnectFromHost();
    });
    QTimer::singleShot(kDropGraceMs, socket, [socket] { socket->abort(); });
}

// Clients that went are forgotten after the current event, never during it.
void ApiServer::sweep() {
    if (sweepQueued_) return;
    sweepQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        sweepQueued_ = false;
        std::erase_if(clients_, [](const std::unique_ptr<Client>& c) {
            if (!c->gone || c->socket->state() != QAbstractSocket::UnconnectedState) return false;
            c->socket->disconnect();
            c->socket->deleteLater();
            return true;
        });
    });
}

}  // namespace verevav
