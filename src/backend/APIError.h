#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace daxo {

// The service client's error. text() is what the user reads: what it quotes
// from the network is cut and cleaned (serviceText).
class APIError : public std::exception {
public:
    enum class Kind { http, decoding, transport, notSignedIn, deviceRevoked };

    // "HTTP 500: " and the first 200 characters of the body, controls removed.
    // `retryAfter`: the seconds the service asked the caller to wait.
    static APIError http(int status, const QString& body, std::optional<double> retryAfter = std::nullopt);
    // "Bad response: " and the message.
    static APIError decoding(const QString& message);
    // The underlying failure's own description.
    static APIError transport(const QString& description);
    static APIError notSignedIn();
    static APIError deviceRevoked();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }      // http only
    const QString& body() const { return m_detail; } // http: the response body
    std::optional<double> retryAfter() const { return m_retryAfter; }
    QString text() const;
    bool isHttp(int status) const { return m_kind == Kind::http && m_status == status; }

    const char* what() const noexcept override { return m_what.constData(); }

    bool operator==(const APIError& other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_detail == other.m_detail
            && m_retryAfter == other.m_retryAfter;
    }

private:
    APIError(Kind kind, int status, QString detail);

    Kind m_kind;
    int m_status = 0;
    QString m_detail; // http body, decoding message or transport description
    std::optional<double> m_retryAfter;
    QByteArray m_what;
};

} // namespace daxo
