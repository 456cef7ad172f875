/*
 * Holds the command table and the small helpers every daxoctl command shares. Each Registration,
 * built as a static object in a command's own file, appends to one function-local registry, and
 * commands() returns a name-sorted copy of it. Args consumes words from its own list as options
 * and flags are taken, so positional() and expectNoMore() see only what earlier calls left; a
 * command must take all its options before asking for the rest. Output goes out as UTF-8, one
 * flushed line at a time.
 */
#include "Command.h"

#include "common/ControlCharacters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace daxoctl {

// A function-local static is built on first use, so Registration objects constructed during other
// files' static initialisation always find it ready.
static std::vector<Command>& registry()
{
    static std::vector<Command> all;
    return all;
}

Registration::Registration(Command command) { registry().push_back(std::move(command)); }

std::vector<Command> commands()
{
    auto sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    return sorted;
}

// removeAll drops every copy, so a flag given twice still counts as one.
bool Args::flag(const QString& name) { return m_args.removeAll(name) > 0; }

std::optional<QString> Args::option(const QString& name)
{
    // Only the first occurrence is taken; with "--db a --db b" the second pair stays behind, and
    // positional() then rejects it as an unknown option.
    const qsizetype i = m_args.indexOf(name);
    if (i < 0)
        return std::nullopt;
    if (i + 1 >= m_args.size())
        throw UsageError(QStringLiteral("%1 needs a value").arg(name).toStdString());
    const QString value = m_args.at(i + 1);
    m_args.remove(i, 2);
    return value;
}

QString Args::required(const QString& name)
{
    auto value = option(name);
    if (!value)
        throw UsageError(QStringLiteral("%1 is required").arg(name).toStdString());
    return *value;
}

QStringList Args::positional()
{
    for (const QString& a : m_args)
        if (a.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("unknown option %1").arg(a).toStdString());
    return m_args;
}

void Args::expectNoMore()
{
    // positional() hands back m_args unchanged, so its first word is the first one left over.
    if (!positional().isEmpty())
        throw UsageError("unexpected argument " + m_args.first().toStdString());
}

QString jsonText(const QJsonValue& value)
{
    // QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the brackets are cut off: a"b becomes ["a\"b"], which leaves "a\"b".
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QString jsonObjectText(const QList<std::pair<QString, QString>>& members)
{
    QStringList parts;
    for (const auto& [key, value] : members)
        parts.append(jsonText(key) + u':' + value);
    return u'{' + parts.join(u',') + u'}';
}

namespace {

void writeLine(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void out(const QString& line) { writeLine(stdout, daxo::replaceControlCharacters(line)); }

void err(const QString& line) { writeLine(stderr, daxo::replaceControlCharacters(line)); }

void outJson(const QString& line) { writeLine(stdout, line); }

} // namespace daxoctl
