// The API's listener with Qt clients in the same process: lines cut anywhere
// by the network, overlong lines, the bound on what a client leaves unread.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTcpSocket>

#include "app/api/api_json.h"
#include "app/api/api_server.h"
#include "tests/app/pty_pair.h"

namespace verevav {
namespace {

using testing::processEventsUntil;
using testing::settle;

class ApiServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.greeting = [] { return QJsonObject{{"event", "hello"}}; };
        server.answer = [this](const QJsonObject& request) {
            requests.push_back(request);
            return QJsonObject{{"reply", request.value("cmd")}, {"pad", QString(200, 'p')}};
        };
        server.log = [this](const QString& text) { logged.push_back(text); };
        ASSERT_TRUE(server.listen(0).isEmpty());
    }

    // A connected client, its greeting read.
    std::unique_ptr<QTcpSocket> connectClient(const QHostAddress& address = QHostAddress::LocalHost) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(address, server.port());
        EXPECT_TRUE(processEventsUntil([&] { return socket->canReadLine(); }));
        EXPECT_EQ(readLine(*socket).value("event").toString(), "hello");
        return socket;
    }
    static QJsonObject readLine(QTcpSocket& socket) {
        processEventsUntil([&] { return socket.canReadLine(); });
        return QJsonDocument::fromJson(socket.readLine()).object();
    }

    ApiServer server{ApiLimits{4096, 64}};
    std::vector<QJsonObject> requests;
    std::vector<QString> logged;
};

TEST_F(ApiServerTest, LinesAreWholeHoweverTheyArriveAndBadOnesKeepTheConnection) {
    auto client = connectClient();
    struct Case {
        std::vector<QByteArray> pieces;  // written one after the other, events run between
        std::vector<QString> answers;    // "reply:cmd" or "error:what", in order
    };
    const Case cases[] = {
        {{"{\"cmd\":\"a\"}\n"}, {"reply:a"}},
        {{"{\"cm", "d\":\"b\"", "}\r\n"}, {"reply:b"}},                      // cut anywhere, CR LF
        {{"{\"cmd\":\"c\"}\n{\"cmd\":\"d\"}\n\n  \n"}, {"reply:c", "reply:d"}},  // blank lines are nothing
        {{"{oops\n", "7\n", "{\"cmd\":\"e\"}\n"}, {"error:bad json", "error:bad json", "reply:e"}},
        {{QByteArray(100, 'x') + "\n{\"cmd\":\"f\"}\n"}, {"error:line too long", "reply:f"}},
        {{QByteArray(50, 'x'), QByteArray(50, 'x'), QByteArray(50, 'x'), "}\n{\"cmd\":\"g\"}\n"},
         {"error:line too long", "reply:g"}},  // told once, skipped to its end
    };
    for (const Case& c : cases) {
        for (const QByteArray& piece : c.pieces) {
            client->write(piece);
            client->flush();
            settle();
        }
        for (const QString& want : c.answers) {
            const QJsonObject answer = readLine(*client);
            const QString got = answer.contains("reply") ? "reply:" + answer.value("reply").toString()
                                                         : "error:" + answer.value("error").toString();
            EXPECT_EQ(got, want);
        }
    }
    settle();
    EXPECT_FALSE(client->canReadLine());
    EXPECT_EQ(client->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(server.clients(), 1);
}

TEST_F(ApiServerTest, EveryClientGetsEveryEventAndOneThatFallsBehindIsDropped) {
    std::vector<std::unique_ptr<QTcpSocket>> readers;
    readers.push_back(connectClient());
    if (server.servesIpv6()) readers.push_back(connectClient(QHostAddress::LocalHostIPv6));
    auto stuck = connectClient();
    const int others = static_cast<int>(readers.size());
    ASSERT_EQ(server.clients(), others + 1);
    // The stuck client asks for far more than the bound and reads nothing.
    for (int i = 0; i < 200; ++i) stuck->write("{\"cmd\":\"x\"}\n");
    stuck->flush();
    server.broadcast({{"event", "tick"}});
    ASSERT_TRUE(processEventsUntil([&] { return server.clients() == others; }));
    ASSERT_EQ(logged.size(), readers.size() + 2);
    EXPECT_TRUE(logged.back().contains("dropped: the client fell behind")) << logged.back().toStdString();
    EXPECT_LT(requests.size(), 200u);  // nothing more was read from it once it was dropped

    server.broadcast({{"event", "tock"}});
    for (const auto& client : readers) {
        EXPECT_EQ(readLine(*client).value("event").toString(), "tick");
        EXPECT_EQ(readLine(*client).value("event").toString(), "tock");
    }
    // What the stuck client gets when it reads at last ends with why it was dropped.
    QJsonObject last;
    processEventsUntil([&] {
        while (stuck->canReadLine()) last = QJsonDocument::fromJson(stuck->readLine()).object();
        return stuck->state() == QAbstractSocket::UnconnectedState;
    });
    EXPECT_EQ(last.value("event").toString(), "dropped");
}

}  // namespace
}  // namespace verevav
