#include "matching/Matcher.h"

#include "common/Rounding.h"
#include "common/Url.h"
#include "matching/Characters.h"
#include "matching/Paths.h"
#include "matching/Tokenizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace daxo {

namespace {

constexpr qsizetype maxTermCharacters = 64;
constexpr qsizetype maxTerms = 10;
constexpr double documentBase = 0.8;
constexpr double documentCap = 0.95;
constexpr double titleBase = 0.6;
constexpr double titleCap = 0.8;
constexpr double stepPerHit = 0.05;

QString term(const QString& text) { return characters::left(text, maxTermCharacters); }

std::optional<QString> nonEmpty(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The document's file name, letter case kept; absent without a document.
std::optional<QString> documentBasename(const std::optional<QString>& normalizedPath)
{
    if (!normalizedPath)
        return std::nullopt;
    return nonEmpty(paths::lastComponent(*normalizedPath));
}

// What the rule stage compares patterns with, derived once per input.
struct RuleSubject {
    std::optional<QString> normalizedPath;
    QString loweredPath;
    std::optional<QString> basename;       // of the path, else the name from the title
    std::optional<QString> documentName;   // the same, lower-cased
    std::optional<QString> host;
    QString appName;                       // lower-cased
    std::optional<QString> bundleId;       // lower-cased

    explicit RuleSubject(const MatchInput& input)
        : host(input.host()), appName(characters::lowered(input.appName))
    {
        if (input.documentPath) {
            normalizedPath = paths::normalizedDocumentPath(*input.documentPath);
            loweredPath = characters::lowered(*normalizedPath);
            if (!input.documentPath->isEmpty())
                basename = documentBasename(normalizedPath);
        }
        if (!basename && input.documentName)
            basename = nonEmpty(*input.documentName);
        if (basename)
            documentName = characters::lowered(*basename);
        if (input.bundleId)
            bundleId = characters::lowered(*input.bundleId);
    }

    bool matches(MatcherRule::Kind kind, const QString& pattern) const
    {
        switch (kind) {
        case MatcherRule::Kind::Document:
            return documentName == pattern;
        case MatcherRule::Kind::Domain:
            return host && (*host == pattern || host->endsWith(QChar(u'.') + pattern));
        case MatcherRule::Kind::PathPrefix:
            return normalizedPath && loweredPath.size() >= pattern.size()
                && QStringView(loweredPath).left(pattern.size()) == pattern;
        case MatcherRule::Kind::App:
            return appName == pattern || (bundleId && *bundleId == pattern);
        }
        return false;
    }
};

bool ruleBeats(const MatcherRule& challenger, const MatcherRule& best)
{
    const int a = matcherRuleKindRank(challenger.kind);
    const int b = matcherRuleKindRank(best.kind);
    if (a != b)
        return a < b;
    const qsizetype la = characters::count(challenger.pattern);
    const qsizetype lb = characters::count(best.pattern);
    if (la != lb)
        return la > lb;
    return characters::codePointLess(challenger.uuid, best.uuid);
}

QString ruleTerm(const MatcherRule& rule, const MatchInput& input, const RuleSubject& subject)
{
    switch (rule.kind) {
    case MatcherRule::Kind::Document:
        return subject.basename.value_or(rule.pattern);
    case MatcherRule::Kind::Domain:
        return subject.host.value_or(rule.pattern);
    case MatcherRule::Kind::PathPrefix:
        return paths::lastComponent(rule.pattern);
    case MatcherRule::Kind::App:
        return input.appName;
    }
    return rule.pattern;
}

} // namespace

std::optional<QString> MatchInput::host() const
{
    return url ? url::site(*url) : std::nullopt;
}

MatchOutcome MatchOutcome::matched(MatchResult result)
{
    return {Kind::Matched, std::move(result), {}};
}

MatchOutcome MatchOutcome::ignored(QString ruleUuid) { return {Kind::Ignored, std::nullopt, std::move(ruleUuid)}; }

MatchOutcome MatchOutcome::unattributed() { return {}; }

Matcher::Matcher(Vocabulary vocabulary, QList<MatcherRule> rules)
    : m_vocabulary(std::move(vocabulary)), m_rules(std::move(rules))
{
    m_loweredPatterns.reserve(m_rules.size());
    for (const MatcherRule& rule : std::as_const(m_rules))
        m_loweredPatterns.append(characters::lowered(rule.pattern));
    for (auto it = m_vocabulary.index.cbegin(); it != m_vocabulary.index.cend(); ++it)
        for (const QString& folder : it.value())
            ++m_specificity[folder];
}

MatchOutcome Matcher::match(const MatchInput& input) const
{
    if (auto byRule = matchRules(input))
        return *byRule;

    if (input.documentPath && !input.documentPath->isEmpty()) {
        if (auto scored = score(documentTokens(input), documentBase, documentCap)) {
            return MatchOutcome::matched(
                {scored->folderUuid, scored->confidence, scored->terms,
                 documentBasename(paths::normalizedDocumentPath(*input.documentPath)), MatchBasis::Document,
                 std::nullopt});
        }
    }
    if (auto scored = score(titleTokens(input), titleBase, titleCap)) {
        return MatchOutcome::matched(
            {scored->folderUuid, scored->confidence, scored->terms, std::nullopt, MatchBasis::Title, std::nullopt});
    }
    return MatchOutcome::unattributed();
}

std::optional<MatchOutcome> Matcher::matchRules(const MatchInput& input) const
{
    if (m_rules.isEmpty())
        return std::nullopt;
    const RuleSubject subject(input);
    const MatcherRule* best = nullptr;
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const MatcherRule& rule = m_rules[i];
        if (subject.matches(rule.kind, m_loweredPatterns[i]) && (!best || ruleBeats(rule, *best)))
            best = &rule;
    }
    if (!best)
        return std::nullopt;
    if (!best->folderUuid)
        return MatchOutcome::ignored(best->uuid);

    std::optional<QString> basename;
    if (best->kind == MatcherRule::Kind::Document)
        basename = subject.basename;
    else if (best->kind == MatcherRule::Kind::PathPrefix)
        basename = documentBasename(subject.normalizedPath);
    return MatchOutcome::matched({*best->folderUuid, 1.0, {term(ruleTerm(*best, input, subject))}, basename,
                                  MatchBasis::Rule, best->uuid});
}

std::optional<Matcher::Scored> Matcher::score(const QStringList& tokens, double base, double cap) const
{
    const QList<Candidate> all = unrankedCandidates(tokens);
    if (all.isEmpty())
        return std::nullopt;
    const Candidate& best =
        *std::min_element(all.cbegin(), all.cend(), [this](const Candidate& a, const Candidate& b) {
            return ranksBefore(a, b);
        });
    const qsizetype n = best.hits.size();
    const double confidence = roundHalfAwayFromZero(std::min(base + stepPerHit * double(n - 1), cap), 2);
    QStringList terms;
    for (qsizetype i = 0; i < std::min(n, maxTerms); ++i)
        terms.append(term(m_vocabulary.display.value(best.hits[i], best.hits[i])));
    return Scored{best.folderUuid, confidence, terms};
}

int Matcher::specificity(const QString& folderUuid) const { return m_specificity.value(folderUuid, 0); }

QStringList Matcher::documentTokens(const MatchInput& input)
{
    if (!input.documentPath || input.documentPath->isEmpty())
        return {};
    return Tokenizer::tokenizePath(*input.documentPath);
}

QStringList Matcher::titleTokens(const MatchInput& input)
{
    // The application's own name in its title says nothing about the project.
    const QStringList appTokens = Tokenizer::tokenize(input.appName);
    QStringList tokens = Tokenizer::tokenize(input.title);
    if (!appTokens.isEmpty())
        tokens.removeIf([&](const QString& t) { return appTokens.contains(t); });
    return tokens;
}

QList<Matcher::Candidate> Matcher::candidates(const QStringList& tokens) const
{
    QList<Candidate> all = unrankedCandidates(tokens);
    std::sort(all.begin(), all.end(), [this](const Candidate& a, const Candidate& b) { return ranksBefore(a, b); });
    return all;
}

QList<Matcher::Candidate> Matcher::unrankedCandidates(const QStringList& tokens) const
{
    QList<Candidate> all;
    if (tokens.isEmpty() || m_vocabulary.index.isEmpty())
        return all;
    QHash<QString, qsizetype> position;
    for (const QString& token : tokens) {
        const auto it = m_vocabulary.index.constFind(token);
        if (it == m_vocabulary.index.cend())
            continue;
        for (const QString& folder : it.value()) {
            const auto found = position.constFind(folder);
            qsizetype i = 0;
            if (found == position.cend()) {
                i = all.size();
                position.insert(folder, i);
                all.append(Candidate{folder, {}, specificity(folder)});
            } else {
                i = found.value();
            }
            all[i].hits.append(token);
        }
    }
    return all;
}

// More hits first; then the project known by fewer tokens; then the name in
// code-point order; then the uuid, so that the order is always the same.
bool Matcher::ranksBefore(const Candidate& a, const Candidate& b) const
{
    if (a.hits.size() != b.hits.size())
        return a.hits.size() > b.hits.size();
    if (a.specificity != b.specificity)
        return a.specificity < b.specificity;
    const QString nameA = m_vocabulary.projectName(a.folderUuid).value_or(a.folderUuid);
    const QString nameB = m_vocabulary.projectName(b.folderUuid).value_or(b.folderUuid);
    if (nameA != nameB)
        return characters::codePointLess(nameA, nameB);
    return characters::codePointLess(a.folderUuid, b.folderUuid);
}

} // namespace daxo
