/*
 * Builds the service client's errors through named factories that each fix the kind, status and
 * detail, and renders the user-facing text once, in the constructor, so what() can hand out bytes
 * owned by the error. Only http errors carry a status and a retry delay; every other kind uses
 * status 0. Details that quote the network pass through serviceText, while notSignedIn and
 * deviceRevoked show fixed translated texts.
 */
#include "backend/APIError.h"

#include "backend/ServiceText.h"

#include <QCoreApplication>

namespace daxo {

APIError::APIError(Kind kind, int status, QString detail)
    : m_kind(kind)
    , m_status(status)
    , m_detail(std::move(detail))
{
    // The text is built here, after the fields above are set, so what() points into m_what for the
    // error's whole life; retryAfter, which http() sets afterwards, never enters the text.
    m_what = text().toUtf8();
}

APIError APIError::http(int status, const QString& body, std::optional<double> retryAfter)
{
    APIError error(Kind::http, status, body);
    // The retry delay is set outside the constructor, so no other factory can carry one.
    error.m_retryAfter = retryAfter;
    return error;
}

APIError APIError::decoding(const QString& message)
{
    return APIError(Kind::decoding, 0, message);
}

APIError APIError::transport(const QString& description)
{
    return APIError(Kind::transport, 0, description);
}

APIError APIError::notSignedIn()
{
    return APIError(Kind::notSignedIn, 0, QString());
}

APIError APIError::deviceRevoked()
{
    return APIError(Kind::deviceRevoked, 0, QString());
}

QString APIError::text() const
{
    switch (m_kind) {
    // Each detail may quote the service: a body, a bad value, a reason phrase.
    case Kind::http:
        return QStringLiteral("HTTP %1: %2").arg(m_status).arg(serviceText(m_detail));
    case Kind::decoding:
        return QCoreApplication::translate("APIError", "Bad response: %1").arg(serviceText(m_detail));
    case Kind::transport:
        return serviceText(m_detail);
    case Kind::notSignedIn:
        return QCoreApplication::translate("APIError", "Not signed in");
    case Kind::deviceRevoked:
        return QCoreApplication::translate("APIError",
                                           "This device was revoked in DAXO. Sign in again to re-register it.");
    }
    // Only a value outside the enumerators gets here; it reads as empty text.
    return QString();
}

} // namespace daxo
