/*
 * Tests APIClient against a local test service that the SeededServiceTest fixture starts and
 * seeds. The tests cover sign-in, token storage and refresh, device registration, uploads,
 * vocabulary paging, rules, error texts, timeouts, refusals before any request, and cancellation.
 * A fixture test signs in through the OTP the service captures. It then uses the service's test
 * controls (failNext, stallNext, busyNext, expireAccessTokens, revokeDevice) to shape the next
 * answer on one path. Finally it checks the error the client raises and what the in-memory
 * keychain holds. Request counts kept by the service show how many calls reached it. Two tests
 * start their own service process, one with oversized lists and one serving TLS.
 */
#include "backend/APIClient.h"
#include "backend/WaitFor.h"
#include "support/ApiFailure.h"
#include "support/SeededService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;
using namespace std::chrono_literals;
using Key = Keychain::Key;

namespace {

// Converts to std::string for GoogleTest messages and for service helpers that take std::string.
std::string s(const QString& text)
{
    return text.toStdString();
}

// Each index gets its own id and time slot. The start moves 600 s per index and each block lasts
// 400 s, so consecutive blocks never overlap. For example, i = 2 gives BLOCK-2, starting 1200 s
// after the base and ending 400 s later.
ActivityBlock blockFor(const QString& folder, int i)
{
    ActivityBlock b;
    b.clientBlockId = QStringLiteral("BLOCK-%1").arg(i);
    b.startedAt = QDateTime::fromSecsSinceEpoch(1767225600 + i * 600, Qt::UTC);
    b.endedAt = b.startedAt.addSecs(400);
    b.appName = QStringLiteral("Figma");
    b.appCategory = QStringLiteral("design");
    b.folderUuid = folder;
    b.confidence = 0.8;
    b.matchedTerms = {QStringLiteral("Smith")};
    return b;
}

// Each test gets a client that shares this fixture's keychain and manual clock. Tests can
// therefore read the tokens the client stores and compare timestamps with clock.now().
class ApiServiceTest : public test::SeededServiceTest {
protected:
    std::unique_ptr<APIClient> makeClient(ServiceConfig config, std::chrono::milliseconds timeout = 10s)
    {
        // The options pair the request timeout with the clock the client reads.
        return std::make_unique<APIClient>(std::move(config), keychain, APIClient::Options{timeout, &clock});
    }
    ServiceConfig local() const
    {
        // Both URLs point at the one local service, and no CA file is given, so plain HTTP to the
        // local service is used.
        const QString url = QString::fromStdString(service->url());
        return {url, url, std::nullopt};
    }
    // A fresh account per test keeps the tests independent.
    QString freshEmail() const
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QStringLiteral("%1.%2@example.test").arg(QString::fromLatin1(info->name()).toLower()).arg(++counter);
    }
    // Runs the full OTP sign-in: the service records the code it would mail, and the test reads it
    // back and verifies it, leaving tokens in the keychain.
    void signIn(const QString& email)
    {
        waitForTask(client->requestOTP(email));
        const QString code = QString::fromStdString(service->waitForOtp(s(email)));
        waitForTask(client->verifyOTP(email, code));
    }
    // Counts refresh calls the service has received so far; tests compare before and after values
    // rather than absolutes.
    long refreshes() const { return service->requestCount("/auth/token/refresh"); }

    // Static, so numbers keep rising across fixture instances and no two tests in one run share an
    // email.
    static inline int counter = 0;
    ManualClock clock;
    Keychain keychain{std::make_unique<MemoryKeychainBackend>()};
    // Initialised after clock and keychain because members are built in declaration order; moving
    // this line above them would hand the client unbuilt objects.
    std::unique_ptr<APIClient> client = makeClient(local());
};

// A successful sign-in must store both tokens and the email. The follow-up authenticated call
// shows that the stored access token is usable.
TEST_F(ApiServiceTest, SignInStoresTokensAndEmail)
{
    const QString email = freshEmail();
    signIn(email);
    EXPECT_FALSE(keychain.get(Key::access).value_or(QString()).isEmpty());
    EXPECT_FALSE(keychain.get(Key::refresh).value_or(QString()).isEmpty());
    EXPECT_EQ(keychain.get(Key::email), email);
    EXPECT_NO_THROW(waitForTask(client->listDevices()));
}

TEST_F(ApiServiceTest, SignInWithoutRefreshTokenStoresNothing)
{
    const QString email = freshEmail();
    waitForTask(client->requestOTP(email));
    const QString code = QString::fromStdString(service->waitForOtp(s(email)));
    // The next verify answer is a 200 carrying only an access token. The client must reject it and
    // store nothing, so no half signed-in state remains.
    service->failNext("/auth/verify-otp", 200, R"({"access":"only-access"})");
    const APIError e = test::failureOf(client->verifyOTP(email, code));
    EXPECT_EQ(s(e.text()),
              "Bad response: verify-otp returned no refresh token; backend needs the X-Daxo-Client: native change");
    // Every keychain key is checked, not only the tokens, so the stored email must also be absent.
    for (const Key key : Keychain::allKeys)
        EXPECT_FALSE(keychain.get(key)) << s(Keychain::accountName(key));
}

// With an empty keychain the client must fail locally: the unchanged request count proves nothing
// was sent.
TEST_F(ApiServiceTest, AuthenticatedCallWithoutTokensIsNotSignedIn)
{
    const long before = service->requestCount("/ledger/matcher-rules/");
    EXPECT_EQ(test::failureOf(client->fetchRules()).kind(), APIError::Kind::notSignedIn);
    EXPECT_EQ(service->requestCount("/ledger/matcher-rules/"), before);
}

// Three ways of breaking the access token (absent, empty, rejected by the service) must each cost
// exactly one refresh and yield a new, non-stale access token.
TEST_F(ApiServiceTest, MissingEmptyOrRejectedAccessTokenRefreshesOnce)
{
    const std::function<void(Keychain&)> spoil[] = {
        [](Keychain& k) { k.remove(Key::access); },
        [](Keychain& k) { k.set(Key::access, QString()); },
        [](Keychain& k) { k.set(Key::access, QStringLiteral("stale")); },
    };
    signIn(freshEmail());
    for (const auto& spoilAccess : spoil) {
        // Reread on each pass because the previous pass's refresh rotated it.
        const QString oldRefresh = *keychain.get(Key::refresh);
        spoilAccess(keychain);
        const long before = refreshes();
        EXPECT_NO_THROW(waitForTask(client->fetchRules()));
        EXPECT_EQ(refreshes(), before + 1);
        const QString access = keychain.get(Key::access).value_or(QString());
        EXPECT_FALSE(access.isEmpty());
        EXPECT_NE(access, QStringLiteral("stale"));
        EXPECT_NE(keychain.get(Key::refresh), oldRefresh) << "the service rotates refresh tokens";
    }
}

// A refresh answer without a refresh token keeps the stored one. Here the new access token is
// itself refused, so the call ends in a 401 rather than success.
TEST_F(ApiServiceTest, RefreshWithoutNewRefreshTokenKeepsTheOldOne)
{
    signIn(freshEmail());
    const QString refresh = *keychain.get(Key::refresh);
    keychain.set(Key::access, QString());
    service->failNext("/auth/token/refresh", 200, R"({"access":"not-accepted-by-the-service"})");
    // The new access token is stored even though the service then refuses it.
    EXPECT_TRUE(test::failureOf(client->fetchRules()).isHttp(401));
    EXPECT_EQ(keychain.get(Key::access), QStringLiteral("not-accepted-by-the-service"));
    EXPECT_EQ(keychain.get(Key::refresh), refresh);
}

// Both calls are created before either is awaited, so the two requests can be outstanding at once.
QCoro::Task<> rulesAndDevicesTogether(APIClient& client)
{
    auto rules = client.fetchRules();
    auto devices = client.listDevices();
    co_await rules;
    co_await devices;
}

TEST_F(ApiServiceTest, ConcurrentRejectionsShareOneRefresh)
{
    signIn(freshEmail());
    // Makes both calls meet a 401 and so both need a refresh.
    service->expireAccessTokens();
    // The refresh answers late, so the second 401 surely arrives while it runs.
    service->stallNext("/auth/token/refresh", 500);
    const long before = refreshes();
    EXPECT_NO_THROW(waitForTask(rulesAndDevicesTogether(*client)));
    // The two rejections must share a single refresh request.
    EXPECT_EQ(refreshes(), before + 1);
}

// Turns a thrown APIError into a value so that several calls' outcomes can be collected; other
// exception types still propagate.
template <typename T>
QCoro::Task<std::optional<APIError>> errorOf(QCoro::Task<T> task)
{
    std::optional<APIError> error;
    try {
        co_await task;
    } catch (const APIError& e) {
        error = e;
    }
    co_return error;
}

// Results come back in order: rules first, then devices. Both calls are created before either is
// awaited.
QCoro::Task<QList<std::optional<APIError>>> errorsOfRulesAndDevices(APIClient& client)
{
    auto rules = errorOf(client.fetchRules());
    auto devices = errorOf(client.listDevices());
    QList<std::optional<APIError>> errors;
    errors.append(co_await rules);
    errors.append(co_await devices);
    co_return errors;
}

// A refresh that answers `status` after a while, so that both callers meet in it.
void slowRefreshAnswer(const std::string& url, int status)
{
    // The test-control endpoint is posted to directly so the refresh answer can carry both a
    // status and a 500 ms stall. A local event loop blocks until the control call is answered.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(url + "/__test/fail")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QStringLiteral(R"({"path":"/auth/token/refresh","status":%1,"body":"no","stallMs":500})")
                                .arg(status)
                                .toUtf8();
    QNetworkReply* reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Accepts any 2xx through integer division, e.g. 204 / 100 = 2; as an ASSERT in a void helper
    // it only returns from this function.
    ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100, 2);
    delete reply;
}

// Both calls hit expired tokens and join one refresh, which the service refuses with 403. Exactly
// one caller (the one that started it) must be signed out, and the other must see the raw 403.
TEST_F(ApiServiceTest, OnlyTheCallerThatStartedARefusedRefreshIsSignedOut)
{
    signIn(freshEmail());
    service->expireAccessTokens();
    slowRefreshAnswer(service->url(), 403);
    const long before = refreshes();
    const auto errors = waitForTask(errorsOfRulesAndDevices(*client));
    EXPECT_EQ(refreshes(), before + 1);
    ASSERT_EQ(errors.size(), 2);
    ASSERT_TRUE(errors[0] && errors[1]);
    const int signedOut = std::count_if(errors.begin(), errors.end(),
                                        [](const auto& e) { return e->kind() == APIError::Kind::notSignedIn; });
    const int raw = std::count_if(errors.begin(), errors.end(), [](const auto& e) { return e->isHttp(403); });
    EXPECT_EQ(signedOut, 1);
    EXPECT_EQ(raw, 1);
}

// A refresh refused with 401 or 403 signs out by clearing access and refresh tokens. A 500 is
// reported as an HTTP error and keeps the refresh token. In every case email, device key and
// device uuid survive.
TEST_F(ApiServiceTest, RefreshRefusedClearsBothTokensOnly)
{
    const struct {
        int status;
        bool signedOut;
    } cases[] = {{401, true}, {403, true}, {500, false}};
    for (const auto& c : cases) {
        // Each case starts from an empty keychain and registers a device, so the device entries
        // exist to be checked afterwards.
        keychain.clearAll();
        signIn(freshEmail());
        waitForTask(client->registerDevice(QStringLiteral("test")));
        keychain.set(Key::access, QStringLiteral("stale"));
        service->failNext("/auth/token/refresh", c.status, R"({"detail":"no"})");
        const APIError e = test::failureOf(client->fetchRules());
        if (c.signedOut) {
            EXPECT_EQ(e.kind(), APIError::Kind::notSignedIn) << c.status;
            EXPECT_FALSE(keychain.get(Key::access));
            EXPECT_FALSE(keychain.get(Key::refresh));
        } else {
            EXPECT_TRUE(e.isHttp(c.status)) << s(e.text());
            EXPECT_TRUE(keychain.get(Key::refresh));
        }
        for (const Key kept : {Key::email, Key::deviceKey, Key::deviceUuid})
            EXPECT_TRUE(keychain.get(kept)) << c.status << " " << s(Keychain::accountName(kept));
    }
}

// The device key is created and stored before the register request, so it exists even when
// registration fails with 500. A retry reuses it, and clearCredentials removes everything else but
// keeps it.
TEST_F(ApiServiceTest, DeviceKeyIsMadeOnceAndKept)
{
    signIn(freshEmail());
    service->failNext("/ledger/devices/register", 500, "down");
    EXPECT_TRUE(test::failureOf(client->registerDevice(QStringLiteral("desk"))).isHttp(500));
    const auto key = keychain.get(Key::deviceKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 36);

    const auto first = waitForTask(client->registerDevice(QStringLiteral("desk")));
    EXPECT_EQ(keychain.get(Key::deviceKey), key);
    EXPECT_EQ(keychain.get(Key::deviceUuid), first.uuid);
    // The platform the service echoes is the one the client sent.
    EXPECT_EQ(first.platform, QStringLiteral("linux"));

    client->clearCredentials();
    EXPECT_EQ(keychain.get(Key::deviceKey), key);
    for (const Key gone : {Key::access, Key::refresh, Key::email, Key::deviceUuid})
        EXPECT_FALSE(keychain.get(gone)) << s(Keychain::accountName(gone));
}

// Uploading before a device is registered fails as not signed in, although the user has tokens.
TEST_F(ApiServiceTest, UploadSendsAtMost500Blocks)
{
    signIn(QStringLiteral("studio@example.test"));
    EXPECT_EQ(test::failureOf(client->uploadBlocks({blockFor(QStringLiteral("F-SMITH"), 0)})).kind(),
              APIError::Kind::notSignedIn);
    waitForTask(client->registerDevice(QStringLiteral("desk")));

    // Of 750 blocks only 500 go out in one upload. Block 3 names an unknown folder and is
    // rejected, leaving 500 − 1 = 499 accepted.
    QList<ActivityBlock> blocks;
    for (int i = 0; i < 750; ++i)
        blocks.append(blockFor(QStringLiteral("F-SMITH"), i));
    blocks[3].folderUuid = QStringLiteral("F-UNKNOWN");
    const auto out = waitForTask(client->uploadBlocks(blocks));
    EXPECT_EQ(out.accepted, 499);
    ASSERT_EQ(out.rejected.size(), 1);
    EXPECT_EQ(out.rejected[0].clientBlockId, QStringLiteral("BLOCK-3"));
}

// A plain 403 stays an HTTP error with its body as text. Only after the service really revoked the
// device does the same status become deviceRevoked.
TEST_F(ApiServiceTest, UploadForbiddenIsRevokedOnlyWhenTheServiceSaysSo)
{
    signIn(freshEmail());
    const auto device = waitForTask(client->registerDevice(QStringLiteral("desk")));
    const QList<ActivityBlock> none;

    service->failNext("/ledger/activity-blocks/", 403, "forbidden");
    const APIError plain = test::failureOf(client->uploadBlocks(none));
    EXPECT_TRUE(plain.isHttp(403));
    EXPECT_EQ(s(plain.text()), "HTTP 403: forbidden");

    service->revokeDevice(s(device.uuid));
    EXPECT_EQ(test::failureOf(client->uploadBlocks(none)).kind(), APIError::Kind::deviceRevoked);
}

// An upload answer must cover exactly the blocks sent: accepted plus rejected must equal 2, and
// each rejected id must be a distinct block that was sent. For example, 1 + 1 with "OTHER" and 0 +
// 2 with BLOCK-2 twice both add up to 2 yet fail.
TEST_F(ApiServiceTest, AnUploadAnswerMustAccountForEveryBlockSent)
{
    signIn(freshEmail());
    waitForTask(client->registerDevice(QStringLiteral("desk")));
    const QList<ActivityBlock> two{blockFor(QStringLiteral("F-SMITH"), 1), blockFor(QStringLiteral("F-SMITH"), 2)};
    const struct {
        const char* answer;
        const char* error; // empty: the answer is taken
    } cases[] = {
        {R"({"accepted":2,"rejected":[]})", ""},
        {R"({"accepted":1,"rejected":[{"clientBlockId":"BLOCK-2","reason":"late"}]})", ""},
        {R"({"accepted":0,"rejected":[]})", "0 accepted and 0 rejected"},
        {R"({"accepted":3,"rejected":[]})", "3 accepted and 0 rejected"},
        {R"({"accepted":1,"rejected":[{"clientBlockId":"OTHER","reason":"x"}]})", "1 accepted and 1 rejected"},
        {R"({"accepted":0,"rejected":[{"clientBlockId":"BLOCK-2","reason":"x"},{"clientBlockId":"BLOCK-2","reason":"x"}]})",
         "0 accepted and 2 rejected"},
    };
    for (const auto& c : cases) {
        service->failNext("/ledger/activity-blocks/", 200, c.answer);
        // An empty error string marks a case whose answer must be accepted.
        if (*c.error == 0) {
            EXPECT_NO_THROW(waitForTask(client->uploadBlocks(two))) << c.answer;
            continue;
        }
        EXPECT_EQ(s(test::failureOf(client->uploadBlocks(two)).text()),
                  "Bad response: IngestOut: " + std::string(c.error) + " do not account for the 2 blocks sent")
            << c.answer;
    }
}

// Retry-After is honoured only on 429 and 503, only when it is a number, and capped at an hour:
// 7200 s becomes 3600 s. Blank, non-numeric or other statuses leave retryAfter unset.
TEST_F(ApiServiceTest, BusyAnswersCarryTheWaitTheServiceAskedFor)
{
    signIn(freshEmail());
    const struct {
        int status;
        const char* retryAfter;
        std::optional<double> wait;
    } cases[] = {
        {503, "120", 120},
        {429, "7200", 3600}, // at most an hour
        {429, "", std::nullopt},
        {503, "soon", std::nullopt},
        {500, "120", std::nullopt}, // only 429 and 503 ask to come back later
        {403, "120", std::nullopt},
    };
    for (const auto& c : cases) {
        // The next devices answer gets this status and this Retry-After value.
        service->busyNext("/ledger/devices/", c.status, c.retryAfter);
        const APIError e = test::failureOf(client->listDevices());
        EXPECT_TRUE(e.isHttp(c.status)) << c.status << " " << c.retryAfter;
        EXPECT_EQ(e.retryAfter(), c.wait) << c.status << " " << c.retryAfter;
    }
}

// A studio larger than one page of each list, on a service of its own.
TEST(ApiPagingTest, EveryPageOfEveryListIsRead)
{
    // Of 450 folders, every 50th is archived (i = 0, 50, …, 400, i.e. 9), leaving 441. F-0 is
    // among them, so the first live one is F-1. The last of 401 contacts has no name and is
    // dropped, leaving 400.
    QJsonArray folders, contacts, companies;
    for (int i = 0; i < 450; ++i)
        folders.append(QJsonObject{{"uuid", QStringLiteral("F-%1").arg(i)},
                                   {"name", QStringLiteral("Project %1").arg(i)},
                                   {"archived", i % 50 == 0}});
    for (int i = 0; i < 401; ++i)
        contacts.append(i == 400 ? QJsonObject{{"uuid", QStringLiteral("C-%1").arg(i)}}
                                 : QJsonObject{{"uuid", QStringLiteral("C-%1").arg(i)},
                                               {"name", QStringLiteral("Person %1").arg(i)}});
    for (int i = 0; i < 200; ++i)
        companies.append(QJsonObject{{"uuid", QStringLiteral("K-%1").arg(i)}, {"name", QStringLiteral("Firm %1").arg(i)}});
    const QString email = QStringLiteral("large@example.test");
    const QJsonObject seed{{"users", QJsonArray{QJsonObject{
                                         {"email", email}, {"folders", folders}, {"contacts", contacts}, {"companies", companies}}}}};
    // The seed goes into a temporary file that a separate service process loads, so this test does
    // not touch the shared fixture service.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("seed.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(seed).toJson());
    file.close();
    test::DevServiceProcess service;
    service.start({"--test-controls", "--seed", s(file.fileName())});

    ManualClock clock;
    Keychain keychain{std::make_unique<MemoryKeychainBackend>()};
    const QString url = QString::fromStdString(service.url());
    // Built by hand because this test is not a fixture test; it uses the same timeout and manual
    // clock.
    APIClient client(ServiceConfig{url, url, std::nullopt}, keychain, APIClient::Options{10s, &clock});
    waitForTask(client.requestOTP(email));
    waitForTask(client.verifyOTP(email, QString::fromStdString(service.waitForOtp(s(email)))));

    const Vocabulary v = waitForTask(client.fetchVocabulary());
    EXPECT_EQ(v.projects.size(), 450 - 9) << "every 50th is archived";
    EXPECT_EQ(v.projects.first().uuid, QStringLiteral("F-1"));
    EXPECT_EQ(v.projects.last().uuid, QStringLiteral("F-449"));
    EXPECT_EQ(v.contacts.size(), 400) << "one has no name";
    EXPECT_EQ(v.contacts.last().name, QStringLiteral("Person 399"));
    EXPECT_EQ(v.companies.size(), 200);
    // Folders stop at their count; the bare lists at the first page shorter
    // than asked, which for 200 companies is an empty one.
    EXPECT_EQ(service.requestCount("/ai/folders/"), 3);
    EXPECT_EQ(service.requestCount("/ai/crm/contacts"), 3);
    EXPECT_EQ(service.requestCount("/ai/crm/companies"), 2);
}

// With the default seed, only unarchived folders and people with names are kept. syncedAt comes
// from the manual clock, and the index is searchable by a lowercase name.
TEST_F(ApiServiceTest, VocabularyKeepsLiveFoldersAndNamedPeople)
{
    signIn(QStringLiteral("studio@example.test"));
    const Vocabulary v = waitForTask(client->fetchVocabulary());
    ASSERT_EQ(v.projects.size(), 2);
    EXPECT_EQ(v.projects[0], (VocabProject{QStringLiteral("F-SMITH"), QStringLiteral("Smith Residence"),
                                           QStringLiteral("12 Brook Lane, Springfield")}));
    EXPECT_EQ(v.projects[1], (VocabProject{QStringLiteral("F-HARBOR"), QStringLiteral("Harbor Loft"), std::nullopt}));
    EXPECT_EQ(v.contacts, (QList<VocabContact>{{QStringLiteral("Jane Smith"), QStringLiteral("12 Brook Lane")},
                                                {QStringLiteral("Ann Harbor"), QStringLiteral("7 Quay Street")}}));
    EXPECT_EQ(v.companies, (QList<VocabCompany>{{QStringLiteral("Brook Lane Builders"), QStringLiteral("40 Mill Road")}}));
    EXPECT_EQ(v.syncedAt, clock.now());
    EXPECT_TRUE(v.index.contains(QStringLiteral("jane")));
}

TEST_F(ApiServiceTest, VocabularyAcceptsBareFolderArrayAndSurvivesBrokenContacts)
{
    signIn(QStringLiteral("studio@example.test"));
    // A folder list sent as a bare array is still read, and its archived entry is dropped.
    service->failNext("/ai/folders/", 200, R"([{"uuid":"A","name":"Alder House"},{"uuid":"B","name":"Beech","archived":true}])");
    // One contact lacking a uuid empties the whole contacts list instead of failing the fetch.
    service->failNext("/ai/crm/contacts", 200, R"([{"uuid":"C","name":"Kim Alder"},{"name":"No Uuid"}])");
    const Vocabulary v = waitForTask(client->fetchVocabulary());
    EXPECT_EQ(v.projects, (QList<VocabProject>{{QStringLiteral("A"), QStringLiteral("Alder House"), std::nullopt}}));
    EXPECT_TRUE(v.contacts.isEmpty());
    EXPECT_EQ(v.companies.size(), 1);

    // A failing companies list also yields an empty list.
    service->failNext("/ai/crm/companies", 500, "down");
    EXPECT_TRUE(waitForTask(client->fetchVocabulary()).companies.isEmpty());

    // Folders, by contrast, are required: a wrong shape or an HTTP error fails the whole
    // vocabulary fetch.
    service->failNext("/ai/folders/", 200, R"({"count":3})");
    EXPECT_EQ(s(test::failureOf(client->fetchVocabulary()).text()),
              "Bad response: Array<FolderRow>: expected array, found object");
    service->failNext("/ai/folders/", 502, "bad gateway");
    EXPECT_TRUE(test::failureOf(client->fetchVocabulary()).isHttp(502));
}

// A rule created without a folder comes back with no folderUuid and a service-set updatedAt.
// Listing then returns exactly that rule, and deleting it empties the list.
TEST_F(ApiServiceTest, RulesAreCreatedListedAndDeleted)
{
    signIn(freshEmail());
    const auto made = waitForTask(client->createRule(
        {MatcherRule::Kind::Document, QStringLiteral("plan.pdf"), std::nullopt, QStringLiteral("assign")}));
    EXPECT_EQ(made.pattern, QStringLiteral("plan.pdf"));
    EXPECT_FALSE(made.folderUuid);
    EXPECT_EQ(made.source, QStringLiteral("assign"));
    EXPECT_TRUE(made.updatedAt);
    EXPECT_EQ(waitForTask(client->fetchRules()), QList<MatcherRule>{made});

    waitForTask(client->deleteRule(made.uuid));
    EXPECT_TRUE(waitForTask(client->fetchRules()).isEmpty());
}

// An id is sent as one encoded path segment, so "a/b?c=1" reaches the service as that literal
// segment and never as path "a/b". Empty, "." and ".." are refused locally with a decoding error.
TEST_F(ApiServiceTest, IdentifiersStayOnePathSegment)
{
    signIn(freshEmail());
    EXPECT_TRUE(test::failureOf(client->deleteRule(QStringLiteral("a/b?c=1"))).isHttp(404));
    EXPECT_EQ(service->requestCount("/ledger/matcher-rules/a/b?c=1"), 1);
    EXPECT_EQ(service->requestCount("/ledger/matcher-rules/a/b"), 0);
    for (const char* odd : {"", ".", ".."})
        EXPECT_EQ(test::failureOf(client->revokeDevice(QString::fromLatin1(odd))).kind(), APIError::Kind::decoding) << odd;
}

// The appcast is fetched without signing in. A 404 becomes the short text "HTTP 404: appcast".
TEST_F(ApiServiceTest, AppcastFoundOrMissing)
{
    const auto entry = waitForTask(client->fetchAppcast());
    EXPECT_EQ(entry, (wire::AppcastEntry{QStringLiteral("9.9.9"), QStringLiteral("https://example.test/daxo-activity.tar.gz"),
                                         QStringLiteral("Faster sync.")}));
    service->failNext("/download/daxo-activity-appcast.json", 404, "");
    EXPECT_EQ(s(test::failureOf(client->fetchAppcast()).text()), "HTTP 404: appcast");
}

// Decoding errors name the expected type, the missing key and the array index. A non-JSON body is
// reported as such.
TEST_F(ApiServiceTest, ResponsesThatDoNotDecodeNameTheRecord)
{
    signIn(freshEmail());
    service->failNext("/ledger/devices/", 200, R"([{"uuid":"d","platform":"linux"}])");
    EXPECT_EQ(s(test::failureOf(client->listDevices()).text()),
              "Bad response: Array<DeviceOut>: missing key \"name\" (at [0])");
    service->failNext("/ledger/devices/", 200, "<html>");
    EXPECT_TRUE(test::failureOf(client->listDevices()).text().startsWith(QStringLiteral("Bad response: Array<DeviceOut>: not valid JSON")));

    // A 1000-character error body appears in the text cut to its first 200 characters.
    const QString body(1000, QLatin1Char('x'));
    service->failNext("/ledger/devices/", 500, s(body));
    EXPECT_EQ(test::failureOf(client->listDevices()).text(), QStringLiteral("HTTP 500: ") + QString(200, QLatin1Char('x')));
}

TEST_F(ApiServiceTest, SilentServiceTimesOut)
{
    signIn(freshEmail());
    // Replaces the fixture's client with a 300 ms timeout; the 3000 ms stall then surely outlasts
    // it.
    client = makeClient(local(), 300ms);
    service->stallNext("/ledger/devices/", 3000);
    const APIError e = test::failureOf(client->listDevices());
    EXPECT_EQ(e.kind(), APIError::Kind::transport);
    EXPECT_EQ(s(e.text()), "The request timed out.");
}

// Plain HTTP to a non-local host is refused before sending. The error names the host, and the
// tokens stored just before must not appear in it.
TEST_F(ApiServiceTest, PlainHttpToAnotherHostIsRefusedBeforeAnyRequest)
{
    client = makeClient({QStringLiteral("http://daxo.invalid"), QStringLiteral("http://daxo.invalid"), std::nullopt});
    keychain.set(Key::access, QStringLiteral("secret-token"));
    keychain.set(Key::refresh, QStringLiteral("secret-refresh"));
    for (const APIError& e : {test::failureOf(client->fetchRules()), test::failureOf(client->fetchAppcast())}) {
        EXPECT_EQ(e.kind(), APIError::Kind::transport);
        EXPECT_TRUE(e.text().contains(QStringLiteral("daxo.invalid"))) << s(e.text());
        EXPECT_FALSE(e.text().contains(QStringLiteral("secret")));
    }
}

TEST(HttpsServiceTest, TrustsTheServiceCertificateOnlyThroughTheCaFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    test::DevServiceProcess service;
    service.start({"--test-controls", "--tls-cert", s(cert), "--tls-key", s(key)});
    const QString url = QString::fromStdString(service.url());
    ASSERT_TRUE(url.startsWith(QStringLiteral("https://")));
    Keychain keychain{std::make_unique<MemoryKeychainBackend>()};

    // With no CA file the handshake fails as a transport error, and the zero count shows no
    // request was served.
    APIClient untrusted({url, url, std::nullopt}, keychain);
    const APIError refused = test::failureOf(untrusted.requestOTP(QStringLiteral("tls@example.test")));
    EXPECT_EQ(refused.kind(), APIError::Kind::transport) << s(refused.text());
    EXPECT_EQ(service.requestCount("/auth/generate-otp"), 0);

    // Passing the certificate as the CA file makes the same call succeed.
    APIClient trusted({url, url, cert}, keychain);
    EXPECT_NO_THROW(waitForTask(trusted.requestOTP(QStringLiteral("tls@example.test"))));
    EXPECT_EQ(service.requestCount("/auth/generate-otp"), 1);

    // A CA file that cannot be read yields an error naming that file.
    APIClient unreadable({url, url, dir.filePath(QStringLiteral("missing.pem"))}, keychain);
    EXPECT_TRUE(test::failureOf(unreadable.requestOTP(QStringLiteral("tls@example.test"))).text().contains(QStringLiteral("missing.pem")));
}

} // namespace

// Stalls the devices answer, waits until the request has reached the service, then closes the
// client. The pending call must fail as cancelled before close() returns, and calls made after
// closing fail the same way.
TEST_F(ApiServiceTest, ClosingEndsRequestsInFlightAndRefusesNewOnes)
{
    signIn(freshEmail());
    service->stallNext("/ledger/devices/", 3000);
    std::optional<APIError> failure;
    // The coroutine captures by reference; failure and client outlive it because the test waits on
    // it through close().
    auto waitFor = [&]() -> QCoro::Task<> {
        try {
            co_await client->listDevices();
        } catch (const APIError& e) {
            failure = e;
        }
    };
    auto running = waitFor();
    // Polls up to 500 times for 10 ms each until the service has counted the request, so close()
    // meets a request truly in flight.
    for (int i = 0; i < 500 && service->requestCount("/ledger/devices/") == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(failure, std::nullopt);

    client->close();
    ASSERT_TRUE(failure.has_value()) << "the waiting call ends before close() returns";
    EXPECT_EQ(failure->kind(), APIError::Kind::transport);
    EXPECT_EQ(s(failure->text()), "The request was cancelled.");
    EXPECT_EQ(s(test::failureOf(client->fetchRules()).text()), "The request was cancelled.");
}
