/*
 * Attributes a window to a project in three stages: user rules, then words from the document path,
 * then words from the title, each tried only when the earlier found nothing. Rules compare
 * lower-cased patterns, computed once in the constructor, with a RuleSubject built once per input;
 * the best rule wins by kind rank, pattern length, then uuid. Scoring looks terms up in an Index
 * built from the vocabulary, groups hits by project, drops projects hit only by everyday words,
 * and picks the most-hit project, ties going to the lower rank. The index is held through a shared
 * pointer to const.
 */
#include "matching/Matcher.h"

#include "common/Rounding.h"
#include "common/Url.h"
#include "matching/Characters.h"
#include "matching/Paths.h"
#include "matching/Tokenizer.h"

#include <QVarLengthArray>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace daxo {

namespace {

// Shown terms are cut to 64 characters counted as grapheme clusters through characters::left.
constexpr qsizetype maxTermCharacters = 64;
// At most 10 hit terms are listed with a scored match; the confidence still counts every hit.
constexpr qsizetype maxTerms = 10;
// Confidence starts at base for one hit and grows by stepPerHit per extra hit up to cap: a
// document match with 3 hits gets 0.8 + 0.05 × 2 = 0.9 and stays at 0.95 from 4 hits; a title
// match reaches 0.8 at 5 hits.
constexpr double documentBase = 0.8;
constexpr double documentCap = 0.95;
constexpr double titleBase = 0.6;
constexpr double titleCap = 0.8;
constexpr double stepPerHit = 0.05;

QString term(const QString& text) { return characters::left(text, maxTermCharacters); }

// Turns an empty string into absent, so an empty file name or document name never takes part in
// matching.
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

    // loweredPath is filled only when the input has a document path; an empty path gets no
    // basename, so the window's document name is used instead.
    RuleSubject(const MatchInput& input, const std::optional<QString>& normalized)
        : normalizedPath(normalized), host(input.host()), appName(characters::lowered(input.appName))
    {
        if (input.documentPath) {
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

    // pattern is the lower-cased rule pattern and each field it meets is lower-cased too, so rule
    // matching ignores letter case.
    bool matches(MatcherRule::Kind kind, const QString& pattern) const
    {
        switch (kind) {
        case MatcherRule::Kind::Document:
            return documentName == pattern;
        case MatcherRule::Kind::Domain:
            // Domain "example.com" matches "example.com" and "docs.example.com" but not
            // "badexample.com", since a subdomain must end in a dot plus the pattern.
            return host && (*host == pattern || host->endsWith(QChar(u'.') + pattern));
        case MatcherRule::Kind::PathPrefix:
            // The prefix is compared by UTF-16 units, not path components: "/home/a/pro" matches
            // "/home/a/project/x".
            return normalizedPath && loweredPath.size() >= pattern.size()
                && QStringView(loweredPath).left(pattern.size()) == pattern;
        case MatcherRule::Kind::App:
            // An App rule matches either the lower-cased application name or the lower-cased
            // bundle id.
            return appName == pattern || (bundleId && *bundleId == pattern);
        }
        return false;
    }
};

// Lower kind rank wins; among equal kinds more characters win, so "docs.example.com" beats
// "example.com"; code-point order of the uuids settles the rest, so list order rarely decides.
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

// The one term shown for a rule match: what the window itself had where known, else the pattern; a
// path prefix shows its last component, an app rule the application name as written.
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

// The vocabulary's index as scoring reads it: projects by number, each key's
// postings in one list, and the first words of phrases.
struct Matcher::Index {
    struct Posting {
        qint32 project = 0;
        bool everyday = false;
    };
    struct Project {
        QString uuid;
        int specificity = 0;
        int rank = 0;   // among projects hit equally often, lower ranks first
    };

    QList<Project> projects;
    QHash<QString, qint32> numbers;                // uuid -> position in projects
    QHash<QString, QList<Posting>> postings;       // key -> the projects it points to
    QHash<QString, qsizetype> longestPhrase;       // first word -> words in the longest phrase it starts

    // Each project in any posting gets a number on first sight, and its specificity counts the
    // index keys that point to it; rankProjects() then puts projects with fewer keys first.
    explicit Index(const Vocabulary& vocabulary)
    {
        postings.reserve(vocabulary.index.size());
        for (auto it = vocabulary.index.cbegin(); it != vocabulary.index.cend(); ++it) {
            // The everyday set is fetched once per key rather than once per posting.
            const QSet<QString> everyday = vocabulary.everyday.value(it.key());
            QList<Posting>& list = postings[it.key()];
            list.reserve(it.value().size());
            for (const QString& folder : it.value()) {
                const qint32 n = number(folder);
                ++projects[n].specificity;
                list.append({n, everyday.contains(folder)});
            }
            // Keys with a space are phrases; space > 0 skips a key that begins with a space. For
            // "design review notes", longestPhrase["design"] becomes at least 3.
            if (const qsizetype space = it.key().indexOf(u' '); space > 0) {
                qsizetype& longest = longestPhrase[it.key().left(space)];
                longest = std::max(longest, it.key().count(u' ') + 1);
            }
        }
        rankProjects(vocabulary);
    }

    // Finds or assigns a project's number; new projects start at specificity 0 and rank 0 until
    // rankProjects() runs.
    qint32 number(const QString& folder)
    {
        if (const auto it = numbers.constFind(folder); it != numbers.cend())
            return *it;
        const auto n = qint32(projects.size());
        numbers.insert(folder, n);
        projects.append({folder, 0, 0});
        return n;
    }

    // Fewer index keys first; then the name in code-point order; then the
    // uuid, so that the order is always the same.
    void rankProjects(const Vocabulary& vocabulary)
    {
        // Sorts positions rather than projects, so each project keeps its number and only its rank
        // changes.
        QList<qint32> order(projects.size());
        std::iota(order.begin(), order.end(), 0);
        QStringList names;
        names.reserve(projects.size());
        for (const Project& p : std::as_const(projects))
            names.append(vocabulary.projectName(p.uuid).value_or(p.uuid));
        std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
            const Project& pa = projects[a];
            const Project& pb = projects[b];
            if (pa.specificity != pb.specificity)
                return pa.specificity < pb.specificity;
            if (names[a] != names[b])
                return characters::codePointLess(names[a], names[b]);
            return characters::codePointLess(pa.uuid, pb.uuid);
        });
        // Ranks run from 0 to n-1 without ties, since number() gives each uuid one project and the
        // uuid is compared last.
        for (qsizetype i = 0; i < order.size(); ++i)
            projects[order[i]].rank = int(i);
    }
};

// One term pointing to one project.
struct Matcher::Hit {
    qint32 project = 0;
    qint32 term = 0;
    bool everyday = false;

    bool operator<(const Hit& other) const
    {
        // Project first keeps each project's hits in one contiguous run; term position second
        // keeps shown terms in input order.
        return project != other.project ? project < other.project : term < other.term;
    }
};

// The hits of one project: a span of the sorted hits.
struct Matcher::Group {
    qsizetype begin = 0;
    qsizetype end = 0;
    int rank = 0;

    qsizetype size() const { return end - begin; }
    // More hits first, then the project's rank.
    bool operator<(const Group& other) const
    {
        // A group of 3 hits comes before one of 2; equal sizes fall back to the rank, which has no
        // ties.
        return size() != other.size() ? size() > other.size() : rank < other.rank;
    }
};

namespace {

// What one match keeps on the stack in all but unusual cases.
constexpr qsizetype usualHits = 64;

} // namespace

// Sorts the hits of the terms by project and calls f(Group) for each project
// that has a distinctive hit: a project hit only by everyday words is no
// candidate.
template <typename Hits, typename F>
void Matcher::forEachCandidate(const QStringList& terms, Hits& hits, F&& f) const
{
    for (qsizetype t = 0; t < terms.size(); ++t) {
        const auto it = m_index->postings.constFind(terms[t]);
        if (it == m_index->postings.cend())
            continue;
        for (const Index::Posting& posting : it.value())
            hits.append({posting.project, qint32(t), posting.everyday});
    }
    std::sort(hits.begin(), hits.end());
    // begin jumps to end each time, so each project's run is scanned once.
    for (qsizetype begin = 0, end = 0; begin < hits.size(); begin = end) {
        bool distinctive = false;
        for (end = begin; end < hits.size() && hits[end].project == hits[begin].project; ++end)
            distinctive = distinctive || !hits[end].everyday;
        // A project hit only by everyday words is skipped however many such hits it has.
        if (distinctive)
            f(Group{begin, end, m_index->projects[hits[begin].project].rank});
    }
}

// With an empty vocabulary and no rules, match() always returns unattributed: no rule applies and
// no term has postings.
Matcher::Matcher() : m_index(std::make_shared<const Index>(Vocabulary())) {}

Matcher::Matcher(Vocabulary vocabulary, QList<MatcherRule> rules, QString homeDirectory)
    : m_vocabulary(std::move(vocabulary))
    , m_rules(std::move(rules))
    , m_homeDirectory(std::move(homeDirectory))
    , m_index(std::make_shared<const Index>(m_vocabulary))
{
    // Lowered in step with m_rules, so matchRules() pairs m_loweredPatterns[i] with m_rules[i].
    m_loweredPatterns.reserve(m_rules.size());
    for (const MatcherRule& rule : std::as_const(m_rules))
        m_loweredPatterns.append(characters::lowered(rule.pattern));
}

MatchOutcome Matcher::match(const MatchInput& input) const
{
    // The path is normalised once and shared by the rule stage and the document stage.
    std::optional<QString> normalizedPath;
    if (input.documentPath)
        normalizedPath = paths::normalizedDocumentPath(*input.documentPath);
    if (auto byRule = matchRules(input, normalizedPath))
        return *byRule;

    // An empty document path skips document scoring but still reaches title scoring.
    if (input.documentPath && !input.documentPath->isEmpty()) {
        if (auto scored = score(documentTerms(*normalizedPath), documentBase, documentCap)) {
            return MatchOutcome::matched({scored->folderUuid, scored->confidence, scored->terms,
                                          documentBasename(normalizedPath), MatchBasis::Document, std::nullopt});
        }
    }
    if (auto scored = score(titleTerms(input), titleBase, titleCap)) {
        return MatchOutcome::matched(
            {scored->folderUuid, scored->confidence, scored->terms, std::nullopt, MatchBasis::Title, std::nullopt});
    }
    return MatchOutcome::unattributed();
}

// The rule-only entry normalises the path itself, exactly as match() does, so both see the same
// subject.
std::optional<MatchOutcome> Matcher::matchRules(const MatchInput& input) const
{
    std::optional<QString> normalizedPath;
    if (input.documentPath)
        normalizedPath = paths::normalizedDocumentPath(*input.documentPath);
    return matchRules(input, normalizedPath);
}

std::optional<MatchOutcome> Matcher::matchRules(const MatchInput& input,
                                                const std::optional<QString>& normalizedPath) const
{
    // With no rules, RuleSubject and its lower-casing are skipped entirely.
    if (m_rules.isEmpty())
        return std::nullopt;
    const RuleSubject subject(input, normalizedPath);
    const MatcherRule* best = nullptr;
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const MatcherRule& rule = m_rules[i];
        // Every rule is tried; ruleBeats() keeps the winner, and the list order decides only
        // between rules equal in kind rank, length and uuid.
        if (subject.matches(rule.kind, m_loweredPatterns[i]) && (!best || ruleBeats(rule, *best)))
            best = &rule;
    }
    if (!best)
        return std::nullopt;
    // A winning rule without a folder marks the window as ignored; match() returns this directly,
    // so the document and title stages never run.
    if (!best->folderUuid)
        return MatchOutcome::ignored(best->uuid);

    // Only Document and PathPrefix rules report a document name; a PathPrefix rule takes it from
    // the path alone, a Document rule also from the window's document name.
    std::optional<QString> basename;
    if (best->kind == MatcherRule::Kind::Document)
        basename = subject.basename;
    else if (best->kind == MatcherRule::Kind::PathPrefix)
        basename = documentBasename(subject.normalizedPath);
    // Rule matches are certain: confidence 1.0 and a single shown term.
    return MatchOutcome::matched({*best->folderUuid, 1.0, {term(ruleTerm(*best, input, subject))}, basename,
                                  MatchBasis::Rule, best->uuid});
}

std::optional<Matcher::Scored> Matcher::score(const QStringList& terms, double base, double cap) const
{
    // Up to 64 hits stay on the stack; more spill to the heap.
    QVarLengthArray<Hit, usualHits> hits;
    std::optional<Group> best;
    forEachCandidate(terms, hits, [&](const Group& group) {
        // Keeps the smallest group in Group order: the most hits, then the lowest rank.
        if (!best || group < *best)
            best = group;
    });
    if (!best)
        return std::nullopt;

    const qsizetype n = best->size();
    // Rounded to two decimals, so 0.6 + 0.05 × 3 comes out as 0.75, not a nearby binary fraction.
    const double confidence = roundHalfAwayFromZero(std::min(base + stepPerHit * double(n - 1), cap), 2);
    QStringList shown;
    // Lists at most the first 10 hit terms of the winner in term order, each in the vocabulary's
    // display form when it has one.
    for (qsizetype i = best->begin; i < std::min(best->end, best->begin + maxTerms); ++i) {
        const QString& t = terms[hits[i].term];
        shown.append(term(m_vocabulary.display.value(t, t)));
    }
    return Scored{m_index->projects[hits[best->begin].project].uuid, confidence, shown};
}

int Matcher::specificity(const QString& folderUuid) const
{
    const auto it = m_index->numbers.constFind(folderUuid);
    // A project absent from the index counts as specificity 0.
    return it == m_index->numbers.cend() ? 0 : m_index->projects[*it].specificity;
}

QStringList Matcher::documentTerms(const MatchInput& input) const
{
    if (!input.documentPath || input.documentPath->isEmpty())
        return {};
    return documentTerms(paths::normalizedDocumentPath(*input.documentPath));
}

QStringList Matcher::documentTerms(const QString& normalizedPath) const
{
    // One list of words; a phrase lies within one part.
    QStringList words;
    // partEnds records where each part's words stop, so phrases never span parts: with parts
    // "design review" and "notes", "review notes" cannot form.
    QVarLengthArray<qsizetype, 8> partEnds;
    for (const QStringView part : paths::wordParts(normalizedPath, m_homeDirectory)) {
        Tokenizer::appendLowercaseWords(part, words);
        partEnds.append(words.size());
    }
    QStringList terms = Tokenizer::tokensAmong(words);
    qsizetype begin = 0;
    for (const qsizetype end : partEnds) {
        appendPhrases(terms, words, begin, end);
        begin = end;
    }
    return terms;
}

QStringList Matcher::titleTerms(const MatchInput& input) const
{
    // The application's own name in its title says nothing about the project.
    const QStringList appTokens = Tokenizer::tokenize(input.appName);
    const QStringList words = Tokenizer::lowercaseWords(input.title);
    QStringList terms = Tokenizer::tokensAmong(words);
    // Removes every term that is also a token of the application name; phrases are appended
    // afterwards, so a phrase that contains such a word still counts.
    if (!appTokens.isEmpty())
        terms.removeIf([&](const QString& t) { return appTokens.contains(t); });
    appendPhrases(terms, words, 0, words.size());
    return terms;
}

// The phrases of the index among consecutive words, the longest first where
// several start at one word; a word belongs to one phrase at most.
void Matcher::appendPhrases(QStringList& terms, const QStringList& words, qsizetype begin, qsizetype end) const
{
    // With no phrases in the index, the word scan is skipped.
    if (m_index->longestPhrase.isEmpty())
        return;
    for (qsizetype i = begin; i < end; ++i) {
        const auto it = m_index->longestPhrase.constFind(words[i]);
        if (it == m_index->longestPhrase.cend())
            continue;
        // Tries the longest phrase first: with longestPhrase["design"] at 3 and words "design
        // review notes", it tries all three, then "design review". A match consumes its words,
        // even one already in terms, so the scan resumes after it.
        for (qsizetype length = std::min(*it, end - i); length >= 2; --length) {
            const QString phrase = words.mid(i, length).join(u' ');
            if (m_index->postings.contains(phrase)) {
                if (!terms.contains(phrase))
                    terms.append(phrase);
                i += length - 1;
                break;
            }
        }
    }
}

// Lists every candidate, best first in Group order, with all its hit terms, uncapped and uncut,
// and its specificity.
QList<Matcher::Candidate> Matcher::candidates(const QStringList& terms) const
{
    QList<Hit> hits;
    QList<Group> groups;
    forEachCandidate(terms, hits, [&](const Group& group) { groups.append(group); });
    std::sort(groups.begin(), groups.end());
    QList<Candidate> result;
    for (const Group& group : std::as_const(groups)) {
        const Index::Project& project = m_index->projects[hits[group.begin].project];
        Candidate c{project.uuid, {}, project.specificity};
        for (qsizetype i = group.begin; i < group.end; ++i)
            c.hits.append(terms[hits[i].term]);
        result.append(std::move(c));
    }
    return result;
}

} // namespace daxo
