// daxoctl: the command-line companion of DAXO Activity.
#include "Command.h"

#include <QCoreApplication>
#include <algorithm>

using namespace daxoctl;

static void printUsage()
{
    err(QStringLiteral("usage: daxoctl COMMAND [ARGS]"));
    auto sorted = commands();
    std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& c : sorted)
        err(QStringLiteral("  %1 %2").arg(c.name, c.usage));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        printUsage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    const auto& all = commands();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    if (it == all.end()) {
        err(QStringLiteral("daxoctl: unknown command %1").arg(name));
        printUsage();
        return 2;
    }
    try {
        return it->run(args);
    } catch (const UsageError& e) {
        err(QStringLiteral("daxoctl %1: %2").arg(name, QString::fromUtf8(e.what())));
        return 2;
    } catch (const Failure& e) {
        err(QString::fromUtf8(e.what()));
        return 1;
    }
}
