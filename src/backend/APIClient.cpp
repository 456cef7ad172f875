#include "backend/APIClient.h"

#include "backend/NetworkFailure.h"
#include "backend/RetryAfter.h"
#include "backend/ServiceText.h"
#include "common/Uuid.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

namespace daxo {

namespace {

using Key = Keychain::Key;

const int maxBlocksPerUpload = 500;

QString cancelledText()
{
    return networkFailure::text(QNetworkReply::OperationCanceledError);
}

// The vocabulary's lists are read this many rows a page, at most this many
// pages each: a service that ignores the offset would otherwise never end.
const int pageSize = 200;
const int maxPages = 50;
const QString pageQuery = QStringLiteral("?limit=") + QString::number(pageSize);
const QString foldersPath = QStringLiteral("/ai/folders/");
const QString contactsPath = QStringLiteral("/ai/crm/contacts");
const QString companiesPath = QStringLiteral("/ai/crm/companies");
// No real answer comes near this; a bigger one is refused rather than held.
const qsizetype maxResponseBytes = 4 * 1024 * 1024;
const qint64 readAhead = 256 * 1024;

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A response document read by `read`; failures name the record type.
template <typename Read>
auto decode(const QString& typeName, const QByteArray& body, Read read)
{
    try {
        return read(lenient::Value::document(body));
    } catch (const lenient::DecodingError& e) {
        throw APIError::decoding(typeName + QStringLiteral(": ") + e.text());
    }
}

template <typename T>
auto listOf(T (*read)(const lenient::Value&))
{
    return [read](const lenient::Value& v) { return lenient::arrayOf<T>(v, read); };
}

// The body as UTF-8 text, or nothing when it is not valid UTF-8.
QString utf8OrEmpty(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// The bytes up to the last whole UTF-8 sequence, for a body cut short.
QByteArray wholeUtf8Prefix(QByteArray bytes)
{
    qsizetype lead = bytes.size();
    while (lead > 0 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return bytes;
    const auto first = static_cast<unsigned char>(bytes[lead - 1]);
    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (bytes.size() - (lead - 1) < length)
        bytes.truncate(lead - 1);
    return bytes;
}

// A uuid as one path segment. Identifiers come from the service; one that
// could only name another path ("", ".", "..") is refused.
QString pathSegment(const QString& uuid)
{
    if (uuid.isEmpty() || uuid == QLatin1String(".") || uuid == QLatin1String(".."))
        throw APIError::decoding(QStringLiteral("unusable identifier \"%1\"").arg(uuid));
    return QString::fromLatin1(QUrl::toPercentEncoding(uuid));
}

// The answer must say what became of every block sent, each once: a block
// it leaves out would be taken as delivered and never sent again.
void checkAccounts(const wire::IngestOut& out, const QList<wire::BlockIn>& sent)
{
    QHash<QString, int> unanswered;
    for (const wire::BlockIn& block : sent)
        ++unanswered[block.clientBlockId];
    bool known = true;
    for (const wire::IngestOut::Rejected& rejected : out.rejected)
        known = known && unanswered[rejected.clientBlockId]-- > 0;
    if (!known || out.accepted + out.rejected.size() != sent.size())
        throw APIError::decoding(QStringLiteral("IngestOut: %1 accepted and %2 rejected do not account for the %3 "
                                                "blocks sent")
                                     .arg(out.accepted)
                                     .arg(out.rejected.size())
                                     .arg(sent.size()));
}

// The reasons are stored with the blocks and shown later.
wire::IngestOut ingestOutFrom(const QByteArray& body, const QList<wire::BlockIn>& sent)
{
    wire::IngestOut out = decode(QStringLiteral("IngestOut"), body, &wire::IngestOut::fromJson);
    checkAccounts(out, sent);
    for (wire::IngestOut::Rejected& rejected : out.rejected)
        rejected.reason = serviceText(rejected.reason);
    return out;
}

bool isBlank(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

} // namespace

// Lets one operation abort the requests it started together.
class APIClient::RequestGroup : public QObject {
    Q_OBJECT
public:
    // Also refuses the requests of the group that have not started yet.
    void abort()
    {
        aborted = true;
        Q_EMIT abortAll();
    }
    bool aborted = false;
Q_SIGNALS:
    void abortAll();
};

APIClient::APIClient(ServiceConfig config, Keychain& keychain, Options options, QObject* parent)
    : QObject(parent)
    , m_api(ServiceAddress::check(config.apiUrl, QStringLiteral("API")))
    , m_web(ServiceAddress::check(config.webUrl, QStringLiteral("web")))
    , m_trusted(TrustedCertificates::load(config.caFile))
    , m_tls(QSslConfiguration::defaultConfiguration())
    , m_keychain(keychain)
    , m_options(options)
    , m_network(options.network ? options.network : new QNetworkAccessManager(this))
    , m_everyRequest(std::make_unique<RequestGroup>())
{
    if (!m_trusted.certificates.isEmpty())
        m_tls.addCaCertificates(m_trusted.certificates);
}

APIClient::APIClient(ServiceConfig config, Keychain& keychain, QObject* parent)
    : APIClient(std::move(config), keychain, Options{}, parent)
{
}

APIClient::~APIClient()
{
    close();
}

void APIClient::close()
{
    m_closed = true;
    m_everyRequest->abort();
}

QString APIClient::appVersion()
{
    return QStringLiteral(DAXO_VERSION);
}

QNetworkRequest APIClient::baseRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setSslConfiguration(m_tls);
    // No cookies, no remembered credentials: every call stands on its own.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return request;
}

QCoro::Task<APIClient::Response> APIClient::perform(QNetworkRequest request, QByteArray method, QByteArray body,
                                                    RequestGroup* group)
{
    if (m_closed || (group && group->aborted))
        throw APIError::transport(cancelledText());
    if (!m_trusted.problem.isEmpty())
        throw APIError::transport(m_trusted.problem);
    if (networkFailure::neverResolves(request.url().host()))
        throw APIError::transport(networkFailure::text(QNetworkReply::HostNotFoundError));
    QNetworkReply* reply = m_network->sendCustomRequest(request, method, body);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // Why the request was cut short. The abort is queued so that it never
    // ends this coroutine from inside one of the handlers below.
    enum class Cut { none, timedOut, tooLarge, closed };
    Cut cut = Cut::none;
    const auto stop = [&cut, reply](Cut why) {
        if (cut != Cut::none)
            return;
        cut = why;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };

    // Like the system's own timeout, the idle clock restarts whenever data
    // moves; the deadline does not, so a server that drips cannot hold on.
    QTimer idle;
    idle.setSingleShot(true);
    idle.start(m_options.requestTimeout);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(m_options.requestDeadline);
    connect(&idle, &QTimer::timeout, &idle, [&stop] { stop(Cut::timedOut); });
    connect(&deadline, &QTimer::timeout, &idle, [&stop] { stop(Cut::timedOut); });
    connect(reply, &QNetworkReply::downloadProgress, &idle, [&idle] { idle.start(); });
    connect(reply, &QNetworkReply::uploadProgress, &idle, [&idle] { idle.start(); });
    // The body is taken as it arrives, and the network is read only a little
    // ahead of that, so no more than the cap is ever held.
    reply->setReadBufferSize(readAhead);
    connect(reply, &QNetworkReply::metaDataChanged, &idle, [&] {
        // An error answer is read up to the cap: its start says what went wrong.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status <= 299
            && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxResponseBytes)
            stop(Cut::tooLarge);
    });
    QByteArray received;
    connect(reply, &QNetworkReply::readyRead, &idle, [&] {
        const QByteArray chunk = reply->readAll();
        if (cut != Cut::none)
            return;
        const bool over = received.size() + chunk.size() > maxResponseBytes;
        received.append(chunk.left(maxResponseBytes - received.size()));
        if (over)
            stop(Cut::tooLarge);
    });
    if (group)
        connect(group, &RequestGroup::abortAll, reply, &QNetworkReply::abort);
    // Not queued: close() must end the request before it returns.
    connect(m_everyRequest.get(), &RequestGroup::abortAll, &idle, [&cut, reply] {
        cut = Cut::closed;
        reply->abort();
    });

    co_await reply;
    idle.stop();
    deadline.stop();

    if (cut == Cut::timedOut)
        throw APIError::transport(networkFailure::text(QNetworkReply::TimeoutError));
    if (cut == Cut::closed)
        throw APIError::transport(cancelledText());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (cut == Cut::tooLarge) {
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
            co_return Response{status.toInt(), wholeUtf8Prefix(received), reply->rawHeader("Retry-After")};
        throw APIError::decoding(QStringLiteral("the response is larger than %1 MB").arg(maxResponseBytes >> 20));
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (networkFailure::isTransport(error, status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt))
        throw APIError::transport(networkFailure::text(error));
    received.append(reply->readAll());
    co_return Response{status.isValid() ? status.toInt() : 0, received, reply->rawHeader("Retry-After")};
}

QCoro::Task<APIClient::Response> APIClient::send(QByteArray method, QString path, std::optional<QByteArray> body,
                                                 Auth auth, RequestGroup* group)
{
    if (!m_api.problem.isEmpty())
        throw APIError::transport(m_api.problem);
    const QUrl url = m_api.resolve(path);
    if (!url.isValid())
        throw APIError::transport(QStringLiteral("Cannot form a request address for %1").arg(path));

    QNetworkRequest request = baseRequest(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Daxo-Client", ("native-linux/" + appVersion()).toUtf8());
    request.setRawHeader("User-Agent", ("DAXOActivity/" + appVersion() + " (Linux)").toUtf8());

    if (auth != Auth::anonymous) {
        std::optional<QString> token = m_keychain.get(Key::access);
        if (!token) {
            if (!m_keychain.get(Key::refresh))
                throw APIError::notSignedIn();
            token = QString();
        }
        if (token->isEmpty() && auth == Auth::signedIn) {
            co_await refreshTokens();
            co_return co_await send(method, path, body, Auth::refreshed, group);
        }
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }

    Response response = co_await perform(request, method, body.value_or(QByteArray()), group);
    if (response.status == 0)
        throw APIError::decoding(QStringLiteral("no HTTP response"));
    if (response.status == 401 && auth == Auth::signedIn) {
        co_await refreshTokens();
        co_return co_await send(method, path, body, Auth::refreshed, group);
    }
    if (response.status < 200 || response.status > 299) {
        // Only these two ask the caller to come back later.
        const bool busy = response.status == 429 || response.status == 503;
        throw APIError::http(response.status, utf8OrEmpty(response.body),
                             busy ? retryAfterSeconds(response.retryAfter, m_options.clock->now()) : std::nullopt);
    }
    co_return response;
}

QCoro::Task<> APIClient::refreshTokens()
{
    if (m_refreshing) {
        // Joined callers get the refresh's own error, untranslated.
        const RefreshOutcome outcome = co_await QFuture<RefreshOutcome>(*m_refreshing);
        if (outcome)
            throw *outcome;
        co_return;
    }

    QPromise<RefreshOutcome> promise;
    promise.start();
    m_refreshing = promise.future();
    RefreshOutcome failure;
    try {
        co_await performRefresh();
    } catch (const APIError& e) {
        failure = e;
    }
    m_refreshing.reset();
    promise.addResult(failure);
    promise.finish();

    if (!failure)
        co_return;
    if (failure->isHttp(401) || failure->isHttp(403)) {
        m_keychain.remove(Key::access);
        m_keychain.remove(Key::refresh);
        throw APIError::notSignedIn();
    }
    throw *failure;
}

QCoro::Task<> APIClient::performRefresh()
{
    const auto refresh = m_keychain.get(Key::refresh);
    if (!refresh)
        throw APIError::notSignedIn();
    // Bodies are built before co_await: g++ 12 cannot keep an initializer list across it.
    const QByteArray body = compact({{QStringLiteral("refresh"), *refresh}});
    const Response response = co_await send("POST", QStringLiteral("/auth/token/refresh"), body, Auth::anonymous);
    const auto pair = decode(QStringLiteral("TokenPair"), response.body, &wire::TokenPair::fromJson);
    m_keychain.set(Key::access, pair.access);
    if (pair.refresh)
        m_keychain.set(Key::refresh, pair.refresh);
}

QCoro::Task<> APIClient::requestOTP(QString email)
{
    const QByteArray body = compact({{QStringLiteral("email"), email}});
    co_await send("POST", QStringLiteral("/auth/generate-otp"), body, Auth::anonymous);
}

QCoro::Task<> APIClient::verifyOTP(QString email, QString otp)
{
    const QByteArray body = compact({{QStringLiteral("email"), email}, {QStringLiteral("otp"), otp}});
    const Response response = co_await send("POST", QStringLiteral("/auth/verify-otp"), body, Auth::anonymous);
    const auto pair = decode(QStringLiteral("TokenPair"), response.body, &wire::TokenPair::fromJson);
    if (!pair.refresh)
        throw APIError::decoding(
            QStringLiteral("verify-otp returned no refresh token; backend needs the X-Daxo-Client: native change"));
    m_keychain.set(Key::access, pair.access);
    m_keychain.set(Key::refresh, pair.refresh);
    m_keychain.set(Key::email, email);
}

QCoro::Task<wire::DeviceOut> APIClient::registerDevice(QString name)
{
    std::optional<QString> deviceKey = m_keychain.get(Key::deviceKey);
    if (!deviceKey) {
        deviceKey = newUuidText();
        m_keychain.set(Key::deviceKey, deviceKey);
    }
    const wire::RegisterDeviceIn in{QStringLiteral("linux"), name, appVersion(), *deviceKey};
    const Response response =
        co_await send("POST", QStringLiteral("/ledger/devices/register"), compact(in.toJson()), Auth::signedIn);
    const auto device = decode(QStringLiteral("DeviceOut"), response.body, &wire::DeviceOut::fromJson);
    m_keychain.set(Key::deviceUuid, device.uuid);
    co_return device;
}

QCoro::Task<QList<wire::DeviceOut>> APIClient::listDevices()
{
    const Response response = co_await send("GET", QStringLiteral("/ledger/devices/"), std::nullopt, Auth::signedIn);
    co_return decode(QStringLiteral("Array<DeviceOut>"), response.body, listOf(&wire::DeviceOut::fromJson));
}

QCoro::Task<> APIClient::revokeDevice(QString uuid)
{
    co_await send("DELETE", QStringLiteral("/ledger/devices/") + pathSegment(uuid), std::nullopt, Auth::signedIn);
}

QCoro::Task<wire::IngestOut> APIClient::uploadBlocks(QList<ActivityBlock> blocks)
{
    const auto deviceUuid = m_keychain.get(Key::deviceUuid);
    if (!deviceUuid)
        throw APIError::notSignedIn();
    wire::IngestIn in{*deviceUuid, {}};
    for (const ActivityBlock& block : blocks.mid(0, maxBlocksPerUpload))
        in.blocks.append(wire::BlockIn::fromBlock(block));
    try {
        const Response response =
            co_await send("POST", QStringLiteral("/ledger/activity-blocks/"), compact(in.toJson()), Auth::signedIn);
        co_return ingestOutFrom(response.body, in.blocks);
    } catch (const APIError& e) {
        if (!e.isHttp(403) || !e.body().contains(QLatin1String("device_revoked")))
            throw;
    }
    throw APIError::deviceRevoked();
}

QCoro::Task<QList<MatcherRule>> APIClient::fetchRules()
{
    const Response response = co_await send("GET", QStringLiteral("/ledger/matcher-rules/"), std::nullopt, Auth::signedIn);
    co_return decode(QStringLiteral("Array<MatcherRule>"), response.body, listOf(&wire::matcherRuleFromWire));
}

QCoro::Task<MatcherRule> APIClient::createRule(wire::RuleIn rule)
{
    const Response response =
        co_await send("POST", QStringLiteral("/ledger/matcher-rules/"), compact(rule.toJson()), Auth::signedIn);
    co_return decode(QStringLiteral("MatcherRule"), response.body, &wire::matcherRuleFromWire);
}

QCoro::Task<> APIClient::deleteRule(QString uuid)
{
    co_await send("DELETE", QStringLiteral("/ledger/matcher-rules/") + pathSegment(uuid), std::nullopt, Auth::signedIn);
}

namespace {

// A list's rows gathered page by page. Offsets shift when the list changes
// while it is read, so a row met again on a later page is kept once.
template <typename Item>
struct Gathered {
    QList<Item> items;
    QSet<QString> seen;

    template <typename Row, typename Convert>
    void keep(const QList<Row>& rows, Convert convert)
    {
        // A service that sends more than a page does not grow the index with it.
        for (const Row& row : rows.mid(0, pageSize)) {
            if (seen.contains(row.uuid))
                continue;
            seen.insert(row.uuid);
            if (const std::optional<Item> item = convert(row))
                items.append(*item);
        }
    }
};

// Either a page of folders or a bare array of them; live folders only.
APIClient::PageRead takeFolders(const QByteArray& body, Gathered<VocabProject>& into)
{
    QList<wire::FolderRow> rows;
    std::optional<qint64> total;
    try {
        wire::FolderPage page = decode(QStringLiteral("FolderPage"), body, &wire::FolderPage::fromJson);
        rows = std::move(page.items);
        total = page.count;
    } catch (const APIError&) {
        rows = decode(QStringLiteral("Array<FolderRow>"), body, listOf(&wire::FolderRow::fromJson));
    }
    into.keep(rows, [](const wire::FolderRow& row) -> std::optional<VocabProject> {
        if (row.archived.value_or(false) || row.isTemplate.value_or(false))
            return std::nullopt;
        return VocabProject{row.uuid, row.name, row.propertyAddress};
    });
    return {rows.size(), total};
}

APIClient::PageRead takeContacts(const QByteArray& body, Gathered<VocabContact>& into)
{
    const auto rows = decode(QStringLiteral("Array<ContactRow>"), body, listOf(&wire::ContactRow::fromJson));
    into.keep(rows, [](const wire::ContactRow& row) -> std::optional<VocabContact> {
        if (isBlank(row.name))
            return std::nullopt;
        return VocabContact{*row.name, isBlank(row.address) ? row.addressLine1 : row.address};
    });
    return {rows.size(), std::nullopt};
}

APIClient::PageRead takeCompanies(const QByteArray& body, Gathered<VocabCompany>& into)
{
    const auto rows = decode(QStringLiteral("Array<CompanyRow>"), body, listOf(&wire::CompanyRow::fromJson));
    into.keep(rows, [](const wire::CompanyRow& row) -> std::optional<VocabCompany> {
        if (isBlank(row.name))
            return std::nullopt;
        return VocabCompany{*row.name, row.addressLine1};
    });
    return {rows.size(), std::nullopt};
}

APIError pastTheBound(const QString& what)
{
    return APIError::decoding(QStringLiteral("more than %1 pages of %2 (%3 each)").arg(maxPages).arg(what).arg(pageSize));
}

} // namespace

QCoro::Task<APIClient::Listing> APIClient::readList(QString path, TakePage take, RequestGroup* group)
{
    Listing listing;
    try {
        for (int page = 0; page < maxPages; ++page) {
            const qint64 next = qint64(page + 1) * pageSize;
            // The first request is the plain one; later pages add their offset.
            const QString query = page == 0 ? pageQuery : pageQuery + QStringLiteral("&offset=%1").arg(next - pageSize);
            const Response response = co_await send("GET", path + query, std::nullopt, Auth::signedIn, group);
            const PageRead read = take(response.body);
            if (read.total && *read.total > qint64(maxPages) * pageSize)
                break;
            // Without a total, a page shorter than asked is the last one.
            if (read.rows == 0 || (read.total ? next >= *read.total : read.rows < pageSize))
                co_return listing;
        }
        listing.pastTheBound = true;
    } catch (...) {
        listing.error = std::current_exception();
    }
    co_return listing;
}

QCoro::Task<Vocabulary> APIClient::fetchVocabulary()
{
    RequestGroup group;
    Gathered<VocabProject> projects;
    Gathered<VocabContact> contacts;
    Gathered<VocabCompany> companies;
    // Coroutines start at once, so the three lists are read together.
    QCoro::Task<Listing> foldersTask =
        readList(foldersPath, [&projects](const QByteArray& body) { return takeFolders(body, projects); }, &group);
    QCoro::Task<Listing> contactsTask =
        readList(contactsPath, [&contacts](const QByteArray& body) { return takeContacts(body, contacts); }, &group);
    QCoro::Task<Listing> companiesTask = readList(
        companiesPath, [&companies](const QByteArray& body) { return takeCompanies(body, companies); }, &group);

    const Listing folders = co_await foldersTask;
    const bool failed = folders.error || folders.pastTheBound;
    if (failed)
        group.abort();
    const Listing contactList = co_await contactsTask;
    const Listing companyList = co_await companiesTask;
    if (folders.error)
        std::rethrow_exception(folders.error);
    // Past the bound is no passing failure: a list that long is never read whole.
    if (folders.pastTheBound)
        throw pastTheBound(QStringLiteral("folders"));
    if (contactList.pastTheBound)
        throw pastTheBound(QStringLiteral("contacts"));
    if (companyList.pastTheBound)
        throw pastTheBound(QStringLiteral("companies"));

    Vocabulary vocabulary;
    vocabulary.projects = std::move(projects.items);
    // Contacts and companies only enrich the index: when they cannot be had,
    // matching still works without them.
    if (!contactList.error)
        vocabulary.contacts = std::move(contacts.items);
    if (!companyList.error)
        vocabulary.companies = std::move(companies.items);
    vocabulary.syncedAt = m_options.clock->now();
    vocabulary.rebuild();
    co_return vocabulary;
}

QCoro::Task<wire::AppcastEntry> APIClient::fetchAppcast()
{
    if (!m_web.problem.isEmpty())
        throw APIError::transport(m_web.problem);
    QNetworkRequest request = baseRequest(m_web.resolve(QStringLiteral("/download/daxo-activity-appcast.json")));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const Response response = co_await perform(request, "GET", QByteArray(), nullptr);
    if (response.status < 200 || response.status > 299)
        throw APIError::http(response.status, QStringLiteral("appcast"));
    co_return decode(QStringLiteral("AppcastEntry"), response.body, &wire::AppcastEntry::fromJson);
}

void APIClient::clearCredentials()
{
    for (const Key key : {Key::access, Key::refresh, Key::email, Key::deviceUuid})
        m_keychain.remove(key);
}

} // namespace daxo

#include "APIClient.moc"
