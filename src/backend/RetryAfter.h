#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace daxo {

// The longest wait a service may ask for; a longer one is cut to it.
inline constexpr double maxRetryAfterSeconds = 3600;

// The wait asked for by a Retry-After value, either delay seconds or an HTTP
// date, in seconds from `now`, at most an hour; absent when it names none.
std::optional<double> retryAfterSeconds(const QByteArray& value, const QDateTime& now);

} // namespace daxo
