// daxoctl match: which project a window would go to, and, with --explain, why.
#include "Command.h"

#include "matching/Matcher.h"
#include "matching/Tokenizer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace daxoctl;
using namespace daxo;

namespace {

// Each json overload returns ready JSON text, so values can be dropped straight into object()
// members, which take text rather than values.
QString json(const QJsonValue& value) { return jsonText(value); }

// An absent value prints as the JSON literal null rather than being left out, so every key appears
// in the output whether or not it has a value.
QString json(const std::optional<QString>& value) { return value ? json(QJsonValue(*value)) : QStringLiteral("null"); }

QString json(const QStringList& values) { return json(QJsonArray::fromStringList(values)); }

using Members = QList<std::pair<QString, QString>>;

// Members keep the order they are given in, which fixes the key order of the printed object.
QString object(const Members& members) { return jsonObjectText(members); }

// Reads a whole file as JSON; an unreadable file or a parse error becomes a UsageError naming the
// path. A document that is not an array is returned as its object.
QJsonValue readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw UsageError(QStringLiteral("%1 is not JSON: %2").arg(path, error.errorString()).toStdString());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Builds the outcome object by kind: a match lists its folder, project name, confidence, terms,
// document basename, basis and rule, and an ignored window names only the rule that ignored it.
QString outcomeText(const Matcher& matcher, const MatchOutcome& outcome)
{
    switch (outcome.kind) {
    case MatchOutcome::Kind::Matched: {
        const MatchResult& r = *outcome.result;
        return object({{"outcome", json(QJsonValue("matched"))},
                       {"folderUuid", json(QJsonValue(r.folderUuid))},
                       {"projectName", json(matcher.vocabulary().projectName(r.folderUuid))},
                       {"confidence", json(QJsonValue(r.confidence))},
                       {"matchedTerms", json(r.matchedTerms)},
                       {"documentBasename", json(r.documentBasename)},
                       {"basis", json(QJsonValue(matchBasisWord(r.basis)))},
                       {"ruleUuid", json(r.ruleUuid)}});
    }
    case MatchOutcome::Kind::Ignored:
        return object({{"outcome", json(QJsonValue("ignored"))}, {"ruleUuid", json(QJsonValue(outcome.ruleUuid))}});
    // Unattributed, and any kind not listed here, falls through to the one-key object below.
    case MatchOutcome::Kind::Unattributed:
        break;
    }
    return object({{"outcome", json(QJsonValue("unattributed"))}});
}

// The terms a stage scores (tokens, then phrases) and every project they can
// match, best first.
Members stageMembers(const Matcher& matcher, const QStringList& tokens)
{
    QStringList candidates;
    for (const Matcher::Candidate& c : matcher.candidates(tokens)) {
        candidates.append(object({{"folderUuid", json(QJsonValue(c.folderUuid))},
                                  {"projectName", json(matcher.vocabulary().projectName(c.folderUuid))},
                                  {"hits", json(c.hits)},
                                  {"specificity", json(QJsonValue(c.specificity))}}));
    }
    // The candidates are already JSON text, so they are joined into an array by hand rather than
    // through QJsonArray.
    return {{"tokens", json(tokens)}, {"candidates", u'[' + candidates.join(u',') + u']'}};
}

// Both stages are shown even when an earlier one decided, so a user sees
// what the words alone would have done.
QString explainText(const Matcher& matcher, const MatchInput& input)
{
    // The title stage also shows the tokens of the application name, placed before that stage's
    // terms and candidates.
    const Members title = Members{{"appTokens", json(Tokenizer::tokenize(input.appName))}}
        + stageMembers(matcher, matcher.titleTerms(input));
    return object({{"document", object(stageMembers(matcher, matcher.documentTerms(input)))},
                   {"title", object(title)}});
}

// All options are read before expectNoMore, so an unknown or stray argument fails before any file
// is opened.
int run(const QStringList& arguments)
{
    Args args(arguments);
    const QString vocabularyFile = args.required(QStringLiteral("--vocabulary"));
    const std::optional<QString> rulesFile = args.option(QStringLiteral("--rules"));
    MatchInput input;
    input.appName = args.required(QStringLiteral("--app"));
    input.bundleId = args.option(QStringLiteral("--bundle"));
    // A missing --title is matched as an empty title.
    input.title = args.option(QStringLiteral("--title")).value_or(QString());
    input.documentPath = args.option(QStringLiteral("--document"));
    input.url = args.option(QStringLiteral("--url"));
    const bool explain = args.flag(QStringLiteral("--explain"));
    args.expectNoMore();

    auto vocabulary = vocabularyFromJson(readJson(vocabularyFile));
    if (!vocabulary)
        throw UsageError(QStringLiteral("%1 is not a vocabulary").arg(vocabularyFile).toStdString());
    // Without --rules the matcher runs with an empty list of rules.
    QList<MatcherRule> rules;
    if (rulesFile) {
        auto decoded = matcherRulesFromJson(readJson(*rulesFile));
        if (!decoded)
            throw UsageError(QStringLiteral("%1 is not a list of rules").arg(*rulesFile).toStdString());
        rules = std::move(*decoded);
    }

    // Matched as the application on this computer would.
    const Matcher matcher(std::move(*vocabulary), std::move(rules), QDir::homePath());
    QString line = outcomeText(matcher, matcher.match(input));
    if (explain) {
        // Splices the explanation into the outcome object: chop drops its closing brace, then the
        // explain member and a new brace follow, so {"outcome":"ignored","ruleUuid":"r"} becomes
        // {"outcome":"ignored","ruleUuid":"r","explain":{...}}. This relies on the outcome text
        // ending in exactly one closing brace.
        line.chop(1);
        line += QStringLiteral(",\"explain\":") + explainText(matcher, input) + u'}';
    }
    outJson(line);
    return 0;
}

// Registers the command with its usage text, the function to run and its one-line help.
const Registration reg{{QStringLiteral("match"),
                        QStringLiteral("--vocabulary FILE [--rules FILE] --app NAME [--bundle ID] [--title TEXT] "
                                       "[--document PATH] [--url URL] [--explain]"),
                        run,
        QStringLiteral("The project a window would be assigned to, as JSON; --explain says why.")}};

} // namespace
