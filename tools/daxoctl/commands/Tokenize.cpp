// daxoctl tokenize: the search words the matcher sees in a text.
#include "Command.h"

#include "matching/Tokenizer.h"

#include <QDir>

using namespace daxoctl;

namespace {

// Flags are taken out first, so the one positional TEXT is whatever remains. The two flags each
// select a different tokenizer and may not be combined.
int run(const QStringList& arguments)
{
    Args args(arguments);
    const bool street = args.flag(QStringLiteral("--street"));
    const bool path = args.flag(QStringLiteral("--path"));
    if (street && path)
        throw UsageError("give at most one of --street and --path");
    const QStringList text = args.positional();
    // Zero texts or several are rejected; for example, an unquoted `a b` arrives as two
    // positionals.
    if (text.size() != 1)
        throw UsageError("expects exactly one TEXT (quote it)");

    // --path also passes the home directory to the path tokenizer; without either flag, the
    // general tokenizer is used.
    const QStringList tokens = street ? daxo::Tokenizer::tokenizeStreet(text.first())
        : path                        ? daxo::Tokenizer::tokenizePath(text.first(), QDir::homePath())
                                      : daxo::Tokenizer::tokenize(text.first());
    // Prints each token on its own line, in the order the tokenizer returned them.
    for (const QString& token : tokens)
        out(token);
    return 0;
}

const Registration reg{{QStringLiteral("tokenize"), QStringLiteral("[--street | --path] TEXT"), run,
        QStringLiteral("The search words read in a text, one a line.")}};

} // namespace
