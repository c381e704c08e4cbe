#pragma once
// The local API's listener: newline-delimited JSON over TCP on the loopback
// addresses only (127.0.0.1 and ::1), for any number of clients at once.
//
// Each client is greeted, then gets every event broadcast from then on and
// an answer line for each request line. A line that is no JSON object gets
// an error line and the connection stays. Nothing here ever waits for a
// client: what a client has not read yet is kept up to a bound, and a client
// that falls further behind is told why and dropped, so a stuck client never
// holds up the station.

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

namespace verevav {

struct ApiLimits {
    qint64 unreadBytes = 1 << 20;  // written but not yet taken by the client
    qsizetype lineBytes = 1 << 16; // the longest request line
};

class ApiServer final : public QObject {
public:
    explicit ApiServer(ApiLimits limits = {}, QObject* parent = nullptr);
    ~ApiServer() override;

    // Listens on 127.0.0.1 and, where the system has it, ::1. Returns why it
    // could not, or an empty string. Port 0 takes a free port (see port()).
    QString listen(quint16 port);
    quint16 port() const;
    bool servesIpv6() const { return v6_.isListening(); }
    int clients() const;

    // One line to every client that is connected now.
    void broadcast(const QJsonObject& message);

    std::function<QJsonObject()> greeting;                              // the first line to a new client
    std::function<QJsonObject(const QJsonObject& request)> answer;      // the answer to a request
    std::function<void(const QString& text)> log;                       // a client came, went or was dropped

private:
    struct Client;
    void accept(QTcpServer& server);
    void readFrom(Client& client);
    void handleLine(Client& client, QByteArray line);
    void send(Client& client, const QByteArray& line);
    void drop(Client& client, const QString& reason);
    void sweep();
    void tell(const QString& text) const;

    ApiLimits limits_;
    QTcpServer v4_;
    QTcpServer v6_;
    std::vector<std::unique_ptr<Client>> clients_;
    bool sweepQueued_ = false;
};

}  // namespace verevav
