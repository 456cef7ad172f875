// The client against a stand-in service that misbehaves: huge, dripping,
// truncated, deeply nested or wrongly typed answers, control characters in
// its texts, and redirects to another host.
#include "backend/APIClient.h"
#include "backend/ServiceText.h"
#include "backend/WaitFor.h"
#include "support/ApiFailure.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <sys/resource.h>

using namespace daxo;
using namespace std::chrono_literals;
using Key = Keychain::Key;

namespace {

// Converts to std::string so gtest can compare the text with string literals and print it in
// failure messages.
std::string s(const QString& text)
{
    return text.toStdString();
}

// True if any UTF-16 unit falls in the Unicode control category, which covers escape, bell, line
// breaks and tabs. The cleaned service texts must contain none of these.
bool hasControl(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// How the stand-in sends a body.
enum class Framing { length, chunked, untilClose };

// A one-thread HTTP/1.1 stand-in on loopback: every request gets the answer
// the test set, on a connection that is closed afterwards. Large bodies are
// made as the client takes them, so the stand-in itself holds little.
class StandIn : public QObject {
public:
    using Answer = std::function<void(QTcpSocket*)>;

    // Listens on IPv4 loopback on a port the system picks, which url() reads back. The loop drains
    // every pending connection, since one newConnection signal can stand for several queued ones.
    StandIn()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // Replaces the answer for all later requests. This includes connections already open whose
    // request head has not yet arrived, because serve calls answer_ only once the head is
    // complete.
    void answer(Answer a) { answer_ = std::move(a); }
    // The request heads received, in order.
    const QList<QByteArray>& requests() const { return requests_; }
    // Sums only the JSON bytes written by huge() over every connection. Heads and chunk-size
    // framing are not counted.
    qint64 bodyBytesSent() const { return sent_; }

    // Writes a status line with the reason phrase "X" and always adds Connection: close. Each line
    // in headers must end in CRLF, and the final CRLF ends the head.
    static QByteArray head(int status, const QByteArray& headers)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n" + headers + "\r\n";
    }

    // Body and headers are copied into the lambda, so one Answer can serve any number of requests.
    // disconnectFromHost closes the connection only after the queued bytes are written.
    static Answer whole(int status, const QByteArray& body, const QByteArray& headers = "Content-Type: application/json\r\n")
    {
        return [=](QTcpSocket* socket) {
            socket->write(head(status, headers + "Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
            socket->write(body);
            socket->disconnectFromHost();
        };
    }

    // `total` bytes of a JSON array of numbers, framed as asked.
    Answer huge(int status, qint64 total, Framing framing)
    {
        // Queues the head, then at most about 256 KiB of body at a time; each bytesWritten signal
        // tops the queue up, so the body is made only as fast as the client takes it. With
        // untilClose there is neither a length nor chunking, and the close marks the end.
        return [=, this](QTcpSocket* socket) {
            QByteArray headers = "Content-Type: application/json\r\n";
            if (framing == Framing::length)
                headers += "Content-Length: " + QByteArray::number(total) + "\r\n";
            if (framing == Framing::chunked)
                headers += "Transfer-Encoding: chunked\r\n";
            socket->write(head(status, headers));
            // Shared so that every later call of more, made from bytesWritten, sees and updates
            // the same remaining count.
            auto left = std::make_shared<qint64>(total);
            const auto more = [=, this] {
                while (*left > 0 && socket->bytesToWrite() < 256 * 1024) {
                    // Chunks are up to 64 KiB of '1'. The first byte of the first chunk opens the
                    // array and every later chunk begins with a comma, so the body reads
                    // "[111…,111…" and is never closed. For example, 50 MiB is 800 chunks of 65536
                    // bytes.
                    QByteArray chunk(std::min<qint64>(*left, 64 * 1024), '1');
                    chunk[0] = *left == total ? '[' : ',';
                    *left -= chunk.size();
                    sent_ += chunk.size();
                    // For chunked framing the size goes first in hex, e.g. "10000" for 65536
                    // bytes. sent_ was already counted without this wrapping.
                    if (framing == Framing::chunked)
                        chunk = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
                    socket->write(chunk);
                }
                // Setting the count to -1 marks the body as done, so bytesWritten signals for the
                // last bytes neither write the terminating chunk again nor disconnect twice.
                if (*left == 0) {
                    *left = -1;
                    if (framing == Framing::chunked)
                        socket->write("0\r\n\r\n");
                    socket->disconnectFromHost();
                }
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        };
    }

    // One byte every `interval`, for as long as the client listens.
    static Answer drip(std::chrono::milliseconds interval)
    {
        // Announces a million-byte body but writes one space per tick, so the body never
        // completes. The timer is a child of the socket and is deleted with it.
        return [=](QTcpSocket* socket) {
            socket->write(head(200, "Content-Type: application/json\r\nContent-Length: 1000000\r\n"));
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            timer->start(interval);
        };
    }

private:
    // Gathers bytes until the blank line that ends the request head, records the head without that
    // blank line, and then answers. Each connection has its own buffer, shared with its lambda.
    // Sockets delete themselves on disconnect, so a client that hangs up early frees them too.
    void serve(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0 || buffer->isEmpty())
                return;
            requests_.append(buffer->left(end));
            buffer->clear();
            // One request per connection: later bytes (a body) are not needed.
            disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            answer_(socket);
        });
    }

    QTcpServer server_;
    // Used by any test that sets no answer: status 200 with an empty JSON array.
    Answer answer_ = whole(200, "[]");
    QList<QByteArray> requests_;
    qint64 sent_ = 0;
};

class HostileServiceTest : public ::testing::Test {
protected:
    // Both tokens and a device id are present, so requests go out signed in. The redirect test
    // looks for the access token value in the Authorization header.
    void SetUp() override
    {
        keychain.set(Key::access, QStringLiteral("secret-access"));
        keychain.set(Key::refresh, QStringLiteral("secret-refresh"));
        keychain.set(Key::deviceUuid, QStringLiteral("DEVICE"));
    }

    // idle goes to requestTimeout and deadline to requestDeadline. The defaults are long enough
    // that only tests passing shorter values reach them. Both service addresses point at this
    // test's server, and each call builds a fresh client.
    std::unique_ptr<APIClient> clientWith(std::chrono::milliseconds idle = 10s, std::chrono::milliseconds deadline = 300s)
    {
        const QString url = standIn.url();
        APIClient::Options options;
        options.requestTimeout = idle;
        options.requestDeadline = deadline;
        options.clock = &clock;
        return std::make_unique<APIClient>(ServiceConfig{url, url, std::nullopt}, keychain, options);
    }

    StandIn standIn;
    ManualClock clock;
    // Held in memory, so these tests never read or write a real keyring.
    Keychain keychain{std::make_unique<MemoryKeychainBackend>()};
};

// ru_maxrss is the process's peak resident size, in kilobytes on Linux. It never shrinks, so later
// minus earlier shows only how far the peak grew.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(HostileServiceTest, HugeAnswersAreRefusedWithoutBeingReadWhole)
{
    // Each case builds its own server and client, so bodyBytesSent counts a single 50 MiB answer.
    const qint64 fifty = 50LL * 1024 * 1024;
    const struct {
        const char* name;
        int status;
        Framing framing;
    } cases[] = {
        {"ok, length", 200, Framing::length},
        {"ok, chunked", 200, Framing::chunked},
        {"ok, until close", 200, Framing::untilClose},
        {"error, length", 500, Framing::length},
        {"error, chunked", 500, Framing::chunked},
    };
    // Printed rather than asserted: the peak depends on allocator and platform, and it also
    // includes earlier tests in the process.
    const long before = peakKilobytes();
    for (const auto& c : cases) {
        StandIn server;
        server.answer(server.huge(c.status, fifty, c.framing));
        const QString url = server.url();
        APIClient client(ServiceConfig{url, url, std::nullopt}, keychain, APIClient::Options{10s, &clock});
        const APIError e = test::failureOf(client.listDevices());
        if (c.status == 200) {
            EXPECT_EQ(s(e.text()), "Bad response: the response is larger than 4 MB") << c.name;
        } else {
            EXPECT_TRUE(e.isHttp(500)) << c.name;
            // The error keeps the status and shows the first 200 characters of the body: "["
            // followed by 199 '1'.
            EXPECT_EQ(e.text(), QStringLiteral("HTTP 500: [") + QString(199, QLatin1Char('1'))) << c.name;
        }
        // Qt's HTTP layer reads chunked answers ahead of the client, so only
        // for the other framings does the cap also stop the transfer.
        if (c.framing != Framing::chunked) {
            // The bound is half of the 50 MiB offered. Since huge() produces bytes only as they
            // are taken, a small count shows the client stopped reading soon after the 4 MB cap.
            EXPECT_LT(server.bodyBytesSent(), 25 * 1024 * 1024) << c.name << ": the client stopped reading";
        }
    }
    std::cout << "peak resident memory grew by " << (peakKilobytes() - before) / 1024
              << " MB over five 50 MB answers\n";
}

// Services that ignore the offset and send the same rows for every page.
TEST_F(HostileServiceTest, ListsEndAtTheirCountOrAtTheBoundWithAClearError)
{
    // Builds a JSON array of n rows. For example, rows("F", 2) gives [{"uuid":"F0","name":"Project
    // 0"},{"uuid":"F1","name":"Project 1"}].
    const auto rows = [](const char* prefix, int n) {
        QByteArray list = "[";
        for (int i = 0; i < n; ++i)
            list += (i ? "," : "") + QStringLiteral(R"({"uuid":"%1%2","name":"Project %2"})").arg(prefix).arg(i).toUtf8();
        return list + "]";
    };
    // The leading space matches the path where it follows the method in the request line.
    const auto requestsTo = [](const StandIn& server, const QByteArray& path) {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [&](const QByteArray& head) { return head.contains(" " + path); });
    };
    const auto clientOf = [this](const StandIn& server) {
        const QString url = server.url();
        return std::make_unique<APIClient>(ServiceConfig{url, url, std::nullopt}, keychain, APIClient::Options{10s, &clock});
    };

    {
        // The count ends the list; rows longer than a page are cut to it, and
        // rows met again are kept once.
        StandIn server;
        // Every page has count 1000 and 1000 rows. Each page is cut to F0–F199, so five pages of
        // 200 reach the count after five requests, and the repeated rows collapse into 200
        // projects.
        server.answer(StandIn::whole(200, R"({"count":1000,"items":)" + rows("F", 1000) + "}"));
        const Vocabulary v = waitForTask(clientOf(server)->fetchVocabulary());
        EXPECT_EQ(v.projects.size(), 200);
        EXPECT_EQ(v.projects.back().uuid, QStringLiteral("F199"));
        EXPECT_EQ(requestsTo(server, "/ai/folders/"), 5);
        EXPECT_TRUE(v.contacts.isEmpty()) << "a page of folders is no list of contacts";
    }
    {
        // Without a count a full page always asks for the next.
        StandIn server;
        // Each page is cut to 200 rows and is therefore full. The client keeps asking up to the
        // bound of 50 pages (10000 rows), then fails.
        server.answer(StandIn::whole(200, rows("F", 1000)));
        EXPECT_EQ(s(test::failureOf(clientOf(server)->fetchVocabulary()).text()),
                  "Bad response: more than 50 pages of folders (200 each)");
        EXPECT_EQ(requestsTo(server, "/ai/folders/"), 50);
    }
    {
        // A count past the bound needs no further page to know.
        StandIn server;
        // 10001 is more than 50 × 200 = 10000, so the first answer alone settles the failure.
        server.answer(StandIn::whole(200, R"({"count":10001,"items":)" + rows("F", 200) + "}"));
        EXPECT_EQ(s(test::failureOf(clientOf(server)->fetchVocabulary()).text()),
                  "Bad response: more than 50 pages of folders (200 each)");
        EXPECT_EQ(requestsTo(server, "/ai/folders/"), 1);
    }
    {
        // Contacts that never end fail the sync too, though a contact list
        // that cannot be had does not.
        StandIn server;
        // The last recorded head is the request being answered, because serve records it before
        // calling the answer. Folders end after a short page of 3 rows, while contacts always send
        // a full page of 200.
        server.answer([&](QTcpSocket* socket) {
            const bool folders = server.requests().back().contains("/ai/folders/");
            StandIn::whole(200, folders ? rows("F", 3) : rows("C", 200))(socket);
        });
        EXPECT_EQ(s(test::failureOf(clientOf(server)->fetchVocabulary()).text()),
                  "Bad response: more than 50 pages of contacts (200 each)");
        EXPECT_EQ(requestsTo(server, "/ai/crm/contacts"), 50);
    }
}

TEST_F(HostileServiceTest, ADrippingAnswerEndsAtTheDeadline)
{
    standIn.answer(StandIn::drip(20ms));
    QElapsedTimer elapsed;
    elapsed.start();
    // Idle timeout 10 s, deadline 300 ms. The 8000 ms bound below lies under the idle timeout, so
    // only the deadline can explain the failure.
    const APIError e = test::failureOf(clientWith(10s, 300ms)->listDevices());
    EXPECT_EQ(s(e.text()), "The request timed out.");
    // The idle timeout alone would never fire: a byte comes every 20 ms.
    EXPECT_LT(elapsed.elapsed(), 8000);
}

TEST_F(HostileServiceTest, TextsFromTheServiceAreCutAndCleaned)
{
    // Control characters mixed into printable text, followed by 20 KiB of 'x' so that a missing
    // length cap would show.
    const QByteArray spoof = "\x1b]0;owned\x07\r\nSigned in OK\x1b[2J\t" + QByteArray(20 * 1024, 'x');
    const QByteArray badDate = R"([{"uuid":"d","platform":"linux","name":"n","lastSeenAt":")" + spoof + R"("}])";
    // The control characters are JSON escapes here, so they only appear after decoding; the reason
    // is over 500 characters long.
    const QByteArray reasons = R"({"accepted":0,"rejected":[{"clientBlockId":"B","reason":")"
        + QByteArray("\\u001b[31mbad\\u0007 ") + QByteArray(500, 'r') + R"("}]})";
    const struct {
        const char* name;
        StandIn::Answer answer;
        const char* starts;
    } cases[] = {
        {"error body", StandIn::whole(500, spoof), "HTTP 500: ]0;owned  Signed in OK[2J x"},
        {"bad value", StandIn::whole(200, badDate), "Bad response: Array<DeviceOut>: "},
    };
    for (const auto& c : cases) {
        standIn.answer(c.answer);
        const QString text = test::failureOf(clientWith()->listDevices()).text();
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.starts))) << c.name << ": " << s(text.left(80));
        EXPECT_FALSE(hasControl(text)) << c.name;
        // 20 covers a prefix such as "HTTP 500: " (10 characters) in front of the 200-character
        // cap on the service's own text.
        EXPECT_LE(text.size(), 20 + 200) << c.name;
    }

    standIn.answer(StandIn::whole(200, reasons));
    ActivityBlock refused;
    refused.clientBlockId = QStringLiteral("B");
    refused.startedAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    refused.endedAt = refused.startedAt.addSecs(400);
    const auto out = waitForTask(clientWith()->uploadBlocks({refused}));
    ASSERT_EQ(out.rejected.size(), 1);
    // "[31mbad " is 8 characters, which leaves room for 192 of the 500 'r' within the
    // 200-character cap.
    EXPECT_EQ(out.rejected[0].reason, QStringLiteral("[31mbad ") + QString(192, QLatin1Char('r')));
}

TEST(ServiceText, KeepsPrintableTextAndWholeCharacters)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("a\nb\tc\rd"), QStringLiteral("a b c d")},
        {QStringLiteral("\x1b[1mbold\x7f\u0085\u009b"), QStringLiteral("[1mbold ")},
        {QStringLiteral("Gr\u00fc\u00dfe \U0001F600"), QStringLiteral("Gr\u00fc\u00dfe \U0001F600")},
        {QString(300, QLatin1Char('x')), QString(200, QLatin1Char('x'))},
        {QString(100, QChar(0x07)) + QString(300, QLatin1Char('y')), QString(200, QLatin1Char('y'))},
    };
    // The last case keeps exactly 200 'y', so the 100 leading controls are removed before the cap
    // is applied. The emoji case shows a surrogate pair surviving whole.
    for (const auto& c : cases)
        EXPECT_EQ(serviceText(c.in), c.out) << s(c.in.left(20));
}

TEST_F(HostileServiceTest, BrokenAnswersFailAsBadResponses)
{
    // 100000 nested arrays form valid JSON, yet the call must still end as a decoding error.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const struct {
        const char* name;
        StandIn::Answer answer;
        APIError::Kind kind;
    } cases[] = {
        {"deeply nested", StandIn::whole(200, deep), APIError::Kind::decoding},
        {"wrong type", StandIn::whole(200, R"({"uuid":5})"), APIError::Kind::decoding},
        {"truncated", [](QTcpSocket* socket) {
             // Promises 1000 bytes, sends fewer, then closes. The body ends early, which is a
             // transport error, not a decoding one.
             socket->write(StandIn::head(200, "Content-Length: 1000\r\n") + "[{\"uuid\":");
             socket->disconnectFromHost();
         }, APIError::Kind::transport},
        {"not HTTP", [](QTcpSocket* socket) {
             // A non-HTTP banner in place of a status line.
             socket->write("SSH-2.0-OpenSSH\r\n\r\n");
             socket->disconnectFromHost();
         }, APIError::Kind::transport},
    };
    for (const auto& c : cases) {
        standIn.answer(c.answer);
        const APIError e = test::failureOf(clientWith()->registerDevice(QStringLiteral("desk")));
        EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << s(e.text());
    }
}

TEST_F(HostileServiceTest, TokensNeverFollowARedirectToAnotherHost)
{
    StandIn elsewhere;
    for (const int status : {301, 302, 307, 308}) {
        // Empty body with a Location naming the other server's full URL. Each status gets one
        // fresh client.
        standIn.answer(StandIn::whole(status, "", "Location: " + elsewhere.url().toUtf8() + "/ledger/devices/\r\n"));
        const APIError e = test::failureOf(clientWith()->listDevices());
        // The call may fail any way except by reporting the session as signed out.
        EXPECT_NE(e.kind(), APIError::Kind::notSignedIn) << status << ": " << s(e.text());
    }
    // The other host saw nothing, and the first server saw exactly one request per status, so
    // redirects were neither followed nor retried.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    ASSERT_EQ(standIn.requests().size(), 4);
    EXPECT_TRUE(standIn.requests()[0].contains("Authorization: Bearer secret-access"));
}

} // namespace
