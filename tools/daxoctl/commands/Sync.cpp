// daxoctl sync [--db PATH]: fetches the projects, contacts, companies and
// rules, and caches them in the database where the application reads them.
#include "ServiceCommand.h"
#include "StoreCommand.h"

namespace {

int run(const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    args.expectNoMore();
    const auto store = daxoctl::openStore(db);
    const auto client = daxoctl::makeClient();

    const daxo::Vocabulary vocabulary = daxoctl::call(client->fetchVocabulary());
    daxoctl::query([&] { store->setValue(daxo::toJson(vocabulary), QStringLiteral("vocabulary")); });
    const QList<daxo::MatcherRule> rules = daxoctl::call(client->fetchRules());
    daxoctl::query([&] { store->setValue(daxo::toJson(rules), QStringLiteral("rules")); });

    daxoctl::out(QStringLiteral("projects %1").arg(vocabulary.projects.size()));
    daxoctl::out(QStringLiteral("contacts %1").arg(vocabulary.contacts.size()));
    daxoctl::out(QStringLiteral("companies %1").arg(vocabulary.companies.size()));
    daxoctl::out(QStringLiteral("rules %1").arg(rules.size()));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("sync"), QStringLiteral("[--db PATH]"), run,
        QStringLiteral("Fetches projects, contacts, companies and rules into the local database.")}};

} // namespace
