/*
 * Reads the service addresses and the CA file path from the environment, checks an address before
 * use, and loads extra CA certificates. Failures come back as text in `problem`, never as
 * exceptions, and an empty problem means the value is usable. fromEnvironment only reads; checking
 * is left to check and load.
 */
#include "backend/ServiceConfig.h"

#include <QFile>
#include <QHostAddress>

namespace daxo {

namespace {

const char* const defaultApiUrl = "https://api.daxo.app";
const char* const defaultWebUrl = "https://app.daxo.app";

// An empty variable counts as unset, so DAXO_API_URL set to nothing still gives the default.
QString environment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

ServiceConfig ServiceConfig::fromEnvironment()
{
    ServiceConfig config{environment("DAXO_API_URL", QLatin1String(defaultApiUrl)),
                         environment("DAXO_WEB_URL", QLatin1String(defaultWebUrl)), std::nullopt};
    const QString ca = qEnvironmentVariable("DAXO_CA_FILE");
    if (!ca.isEmpty())
        config.caFile = ca;
    return config;
}

ServiceAddress ServiceAddress::check(const QString& text, const QString& name)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {QUrl(), QStringLiteral("The %1 address \"%2\" is not an http or https address").arg(name, text)};
    if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {QUrl(), QStringLiteral("The %1 address \"%2\" must not carry user information, a query or a fragment")
                            .arg(name, text)};
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        return {QUrl(), QStringLiteral("Refusing plain http to %1: the %2 address must use https unless it is this "
                                       "computer (localhost, 127.0.0.1 or ::1)")
                            .arg(url.host(), name)};
    return {url, QString()};
}

QUrl ServiceAddress::resolve(const QString& path) const
{
    QString text = base.toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return QUrl(text + path, QUrl::StrictMode);
}

// No file configured is not a problem and yields no certificates. An unreadable file and a file
// without any PEM certificate each give a problem.
TrustedCertificates TrustedCertificates::load(const std::optional<QString>& caFile)
{
    if (!caFile)
        return {};
    QFile file(*caFile);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Cannot read the CA file %1 (DAXO_CA_FILE): %2").arg(*caFile, file.errorString())};
    const auto certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty())
        return {{}, QStringLiteral("The CA file %1 (DAXO_CA_FILE) holds no PEM certificate").arg(*caFile)};
    return {certificates, QString()};
}

} // namespace daxo
