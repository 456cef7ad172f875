#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace daxoctl {

class Context;

// Bad arguments or an unreadable or malformed input file: exit 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The operation itself failed (a service error, say): exit 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Command {
    using Run = std::function<int(Context& context, const QStringList& args)>;

    Command(QString name, QString usage, Run run, QString summary = {})
        : name(std::move(name)), usage(std::move(usage)), run(std::move(run)), summary(std::move(summary))
    {
    }
    // A command that needs nothing of the context.
    Command(QString name, QString usage, std::function<int(const QStringList& args)> plain, QString summary = {})
        : Command(std::move(name), std::move(usage),
                  [plain = std::move(plain)](Context&, const QStringList& args) { return plain(args); },
                  std::move(summary))
    {
    }

    QString name;
    QString usage;   // the arguments, for the help text
    // Receives the arguments after the command name; returns the exit code.
    Run run;
    QString summary; // one line for the help text
};

// Commands register themselves from their own file:
//   static const daxoctl::Registration reg{{"duration", "SECONDS", run, "What it does."}};
struct Registration {
    explicit Registration(Command command);
};

// Every registered command, sorted by name.
std::vector<Command> commands();

// Shared argument helpers. Each throws UsageError with a one-line message.
class Args {
public:
    explicit Args(QStringList args) : m_args(std::move(args)) {}
    // Removes "--name" and returns whether it was there.
    bool flag(const QString& name);
    // Removes "--name VALUE" and returns VALUE (absent when not given).
    std::optional<QString> option(const QString& name);
    QString required(const QString& name);
    // The remaining words; fails on any left-over "--option".
    QStringList positional();
    // Fails unless every argument was taken as an option or flag.
    void expectNoMore();

private:
    QStringList m_args;
};

// Compact JSON text of one value.
QString jsonText(const QJsonValue& value);
// A compact JSON object whose members keep the order given (QJsonObject would
// sort them); each value is JSON text already, so objects can nest.
QString jsonObjectText(const QList<std::pair<QString, QString>>& members);

// Writes one line for people to stdout / stderr as UTF-8. Names, titles and
// errors from the service or from windows pass through here, so control
// characters but tab and newline are shown as U+FFFD: none reaches the
// terminal as an escape sequence.
void out(const QString& line);
void err(const QString& line);
// Writes one line of JSON to stdout as it is: JSON escapes control
// characters itself, and scripts read the text unchanged.
void outJson(const QString& line);

} // namespace daxoctl
