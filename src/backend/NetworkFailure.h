#pragma once

#include <QNetworkReply>
#include <QString>
#include <optional>

// A request to the service that failed on the way: whether it did, and how it
// reads to the user. The texts are the system's usual sentences; none names
// the address asked for, which the user did not type and need not read.
namespace daxo::networkFailure {

// Whether `error` is a failure of the connection, TLS, a proxy or the
// protocol. Qt also names some HTTP answers (400, 407, 418) with such codes:
// with the service's `status` (absent when no answer came) they are answers.
bool isTransport(QNetworkReply::NetworkError error, std::optional<int> status);

// What the user reads for a transport failure.
QString text(QNetworkReply::NetworkError error);

// Names reserved never to resolve ("invalid" and below it): refused before
// any lookup leaves the computer.
bool neverResolves(const QString& host);

} // namespace daxo::networkFailure
