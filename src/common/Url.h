#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Address helpers with explicit failure. Addresses come from windows, so they
// are read as a browser reads what it shows: surrounding blanks, tabs and
// line breaks are dropped, and a space, |, {, }, ^, ` or " in the path, query
// or fragment is taken as written. What still fails (a bad host or port, no
// scheme) does not parse.
namespace daxo::url {

// Absent unless the text is an absolute address (it has a scheme).
std::optional<QUrl> parse(const QString& text);
// The host of an address, lower-cased as hosts compare; absent when the text
// does not parse or names no host ("example.com" alone is a path, not a host).
std::optional<QString> host(const QString& text);
// The site an address belongs to: its host without a leading "www."; absent
// as for host().
std::optional<QString> site(const QString& text);
// The address without user name, password, query and fragment, fully
// encoded; absent when it does not parse.
std::optional<QString> withoutCredentialsQueryFragment(const QString& text);
// Decodes %XX escapes as UTF-8; absent on a malformed escape or bytes that are
// not UTF-8.
std::optional<QString> percentDecode(const QString& text);

} // namespace daxo::url
