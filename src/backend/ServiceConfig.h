#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <optional>

namespace daxo {

// Where the service lives and which certificates vouch for it.
struct ServiceConfig {
    QString apiUrl;                  // the JSON API
    QString webUrl;                  // the web site (update feed, "time" page)
    std::optional<QString> caFile;   // extra trusted CA certificates (PEM)

    // The compiled-in addresses, overridden by DAXO_API_URL, DAXO_WEB_URL and
    // DAXO_CA_FILE when those are set.
    static ServiceConfig fromEnvironment();
};

// A service address checked for use: https anywhere, plain http only to this
// machine. `problem` says why an address cannot be used; no request is made then.
struct ServiceAddress {
    QUrl base;
    QString problem;

    static ServiceAddress check(const QString& text, const QString& name);
    // `path` (which may carry a query) after the base address's own path.
    QUrl resolve(const QString& path) const;
};

// Extra trusted certificates; `problem` when the file cannot be used.
struct TrustedCertificates {
    QList<QSslCertificate> certificates;
    QString problem;

    static TrustedCertificates load(const std::optional<QString>& caFile);
};

} // namespace daxo
