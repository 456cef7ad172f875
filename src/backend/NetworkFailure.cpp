/*
 * Sorts Qt network errors into transport failures and HTTP answers, turns a transport failure into
 * a translated sentence, and recognizes host names under the reserved "invalid" name. The three
 * functions keep no state and can be called in any order. isTransport decides whether text is the
 * sentence to show.
 */
#include "backend/NetworkFailure.h"

#include <QCoreApplication>

namespace daxo::networkFailure {

// The order of the tests matters. No error is never transport, and with no status every error is,
// since no HTTP answer arrived. The ranges rely on Qt's numbering: connection, TLS and proxy codes
// sit below the content codes, and protocol codes sit below the server codes. So
// ContentNotFoundError with status 404 is an answer, while TimeoutError is transport.
bool isTransport(QNetworkReply::NetworkError error, std::optional<int> status)
{
    using E = QNetworkReply::NetworkError;
    if (error == E::NoError)
        return false;
    if (!status)
        return true;
    // These are the codes Qt gives to a 400, 418 or 407 answer. With that status present they came
    // from the service, not from a broken connection.
    if ((error == E::ProtocolInvalidOperationError && (*status == 400 || *status == 418))
        || (error == E::ProxyAuthenticationRequiredError && *status == 407))
        return false;
    // Connection, TLS and proxy failures, and a broken protocol, also after a status line.
    return (error >= E::ConnectionRefusedError && error < E::ContentAccessDenied)
        || (error >= E::ProtocolUnknownError && error < E::InternalServerError);
}

// Every code not listed, such as content or server errors, gets the generic last sentence.
QString text(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::ConnectionRefusedError:
        return QCoreApplication::translate("NetworkFailure", "Could not connect to the server.");
    case E::RemoteHostClosedError:
        return QCoreApplication::translate("NetworkFailure", "The network connection was lost.");
    case E::HostNotFoundError:
        return QCoreApplication::translate("NetworkFailure",
                                           "A server with the specified hostname could not be found.");
    case E::TimeoutError:
        return QCoreApplication::translate("NetworkFailure", "The request timed out.");
    case E::OperationCanceledError:
        return QCoreApplication::translate("NetworkFailure", "The request was cancelled.");
    case E::SslHandshakeFailedError:
        return QCoreApplication::translate(
            "NetworkFailure", "An SSL error has occurred and a secure connection to the server cannot be made.");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return QCoreApplication::translate("NetworkFailure", "The Internet connection appears to be offline.");
    case E::TooManyRedirectsError:
        return QCoreApplication::translate("NetworkFailure", "Too many HTTP redirects.");
    case E::InsecureRedirectError:
        return QCoreApplication::translate("NetworkFailure", "The server redirected to an insecure address.");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError:
        return QCoreApplication::translate("NetworkFailure", "Could not connect to the proxy server.");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return QCoreApplication::translate("NetworkFailure", "The server's response could not be read.");
    default:
        return QCoreApplication::translate("NetworkFailure", "The network connection failed.");
    }
}

// One trailing dot is dropped before the test, so "Host.INVALID." matches, but "x.invalid.." does
// not, and neither does "notinvalid".
bool neverResolves(const QString& host)
{
    const QString name = host.toLower();
    const QString trimmed = name.endsWith(u'.') ? name.chopped(1) : name;
    return trimmed == QLatin1String("invalid") || trimmed.endsWith(QLatin1String(".invalid"));
}

} // namespace daxo::networkFailure
