#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Address helpers with explicit failure. Parsing is strict: text that is not a
// well-formed URL reference (spaces, bad escapes, bad ports) does not parse.
namespace daxo::url {

std::optional<QUrl> parse(const QString& text);
// The host of an address, lower-cased as hosts compare; absent when the text
// does not parse or names no host ("example.com" alone is a path, not a host).
std::optional<QString> host(const QString& text);
// The address without user name, password, query and fragment; absent when it
// does not parse.
std::optional<QString> withoutCredentialsQueryFragment(const QString& text);
// Decodes %XX escapes as UTF-8; absent on a malformed escape or bytes that are
// not UTF-8.
std::optional<QString> percentDecode(const QString& text);

} // namespace daxo::url
