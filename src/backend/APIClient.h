#pragma once

#include "backend/APIError.h"
#include "backend/Keychain.h"
#include "backend/ServiceConfig.h"
#include "backend/Wire.h"
#include "common/Clock.h"
#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"
#include "sessions/ActivityBlock.h"

#include <QCoroTask>
#include <QFuture>
#include <QNetworkRequest>
#include <QObject>
#include <QSslConfiguration>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace daxo {

// The application's only gateway to the service. Lives on the main thread;
// its coroutines interleave only while waiting for the network, and one token
// refresh at a time serves every caller that needs it. Failures are thrown as
// APIError. Tokens live in the keychain only and never reach an error text.
class APIClient : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Longest wait for a request with no progress.
        std::chrono::milliseconds requestTimeout{60000};
        const Clock* clock = &SystemClock::instance();
        // The application's network access (not owned); absent: one of its own.
        QNetworkAccessManager* network = nullptr;
        // Longest time for a whole request, progress or not.
        std::chrono::milliseconds requestDeadline{300000};
    };

    APIClient(ServiceConfig config, Keychain& keychain, Options options, QObject* parent = nullptr);
    APIClient(ServiceConfig config, Keychain& keychain, QObject* parent = nullptr);
    ~APIClient() override;

    // The CMake project version.
    static QString appVersion();
    // The web site's address, for pages opened in the browser.
    QUrl webUrl() const { return m_web.base; }

    QCoro::Task<> requestOTP(QString email);
    // Stores the access token, the refresh token and the e-mail.
    QCoro::Task<> verifyOTP(QString email, QString otp);
    // Stores the device uuid; the device key is made once and kept.
    QCoro::Task<wire::DeviceOut> registerDevice(QString name);
    QCoro::Task<QList<wire::DeviceOut>> listDevices();
    QCoro::Task<> revokeDevice(QString uuid);
    // Sends at most the first 500 blocks.
    QCoro::Task<wire::IngestOut> uploadBlocks(QList<ActivityBlock> blocks);
    QCoro::Task<QList<MatcherRule>> fetchRules();
    QCoro::Task<MatcherRule> createRule(wire::RuleIn rule);
    QCoro::Task<> deleteRule(QString uuid);
    // Folders decide success; contacts and companies that fail are empty.
    QCoro::Task<Vocabulary> fetchVocabulary();
    QCoro::Task<wire::AppcastEntry> fetchAppcast();
    // Signs out: forgets tokens, e-mail and device uuid, keeps the device key.
    void clearCredentials();
    // Ends every request in flight with a transport error and refuses new
    // ones. Owners call it before they take apart what the waiting operations
    // use, so those operations finish instead of waiting forever.
    void close();

    struct Response {
        int status = 0; // 0: the answer was not HTTP
        QByteArray body;
        QByteArray retryAfter; // the Retry-After header, as sent
    };
    // One page of a list: its rows before any are dropped, and the length of
    // the whole list when the page gives it.
    struct PageRead {
        qsizetype rows = 0;
        std::optional<qint64> total;
    };

private:
    class RequestGroup;
    using RefreshOutcome = std::optional<APIError>;
    // Keeps the rows of one page's body; throws when it does not decode.
    using TakePage = std::function<PageRead(const QByteArray& body)>;
    struct Listing {
        std::exception_ptr error;
        bool pastTheBound = false; // the list went on past the last page read
    };

    // How a request proves who sends it: not at all, with the access token
    // (refreshed once when it is missing or refused), or with a token just
    // refreshed, which is not refreshed again.
    enum class Auth { anonymous, signedIn, refreshed };
    QCoro::Task<Response> send(QByteArray method, QString path, std::optional<QByteArray> body, Auth auth,
                               RequestGroup* group = nullptr);
    // Every page of a list, each handed to `take`, until the list ends.
    QCoro::Task<Listing> readList(QString path, TakePage take, RequestGroup* group);
    QCoro::Task<> refreshTokens();
    QCoro::Task<> performRefresh();
    // Runs one request; transport failures and timeouts become APIError.
    QCoro::Task<Response> perform(QNetworkRequest request, QByteArray method, QByteArray body,
                                  RequestGroup* group);
    QNetworkRequest baseRequest(const QUrl& url) const;

    ServiceAddress m_api;
    ServiceAddress m_web;
    TrustedCertificates m_trusted;
    QSslConfiguration m_tls;
    Keychain& m_keychain;
    Options m_options;
    QNetworkAccessManager* m_network;
    std::optional<QFuture<RefreshOutcome>> m_refreshing;
    std::unique_ptr<RequestGroup> m_everyRequest;
    bool m_closed = false;
};

} // namespace daxo
