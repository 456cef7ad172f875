#pragma once

#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"
#include "sessions/Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace daxo {

// What the matcher looks at: one observed window.
struct MatchInput {
    QString appName;
    std::optional<QString> bundleId;
    QString title;
    std::optional<QString> documentPath;   // a path or a file URL
    std::optional<QString> url;
    // A document's name read from the title when no path is known: document
    // rules see it; path rules and the words of paths never do.
    std::optional<QString> documentName = std::nullopt;

    // The page's host, lower-cased and without a leading "www."; absent when
    // there is no address or it names no host.
    std::optional<QString> host() const;

    bool operator==(const MatchInput&) const = default;
};

struct MatchResult {
    QString folderUuid;
    double confidence = 0;
    QStringList matchedTerms;   // at most 10, each at most 64 characters
    std::optional<QString> documentBasename;
    MatchBasis basis = MatchBasis::Title;
    std::optional<QString> ruleUuid;   // basis rule only

    bool operator==(const MatchResult&) const = default;
};

struct MatchOutcome {
    enum class Kind { Matched, Ignored, Unattributed };

    Kind kind = Kind::Unattributed;
    std::optional<MatchResult> result;   // Matched only
    QString ruleUuid;                    // Ignored only: the ignore rule

    static MatchOutcome matched(MatchResult result);
    static MatchOutcome ignored(QString ruleUuid);
    static MatchOutcome unattributed();

    bool operator==(const MatchOutcome&) const = default;
};

// Decides which project a window belongs to: rules first, then the words of
// the document path, then those of the title. A plain value; replace it whole
// when the vocabulary or the rules change.
class Matcher {
public:
    // A candidate of the document or title stage.
    struct Scored {
        QString folderUuid;
        double confidence = 0;
        QStringList terms;

        bool operator==(const Scored&) const = default;
    };

    // A project that some terms can match, as the ranking sees it.
    struct Candidate {
        QString folderUuid;
        QStringList hits;   // the terms pointing to it, in input order
        int specificity = 0;
    };

    Matcher();
    // homeDirectory: the user's, whose path gives no words.
    Matcher(Vocabulary vocabulary, QList<MatcherRule> rules, QString homeDirectory = {});

    const Vocabulary& vocabulary() const { return m_vocabulary; }
    const QList<MatcherRule>& rules() const { return m_rules; }
    const QString& homeDirectory() const { return m_homeDirectory; }

    MatchOutcome match(const MatchInput& input) const;
    // The rule stage alone: nothing when no rule matches.
    std::optional<MatchOutcome> matchRules(const MatchInput& input) const;
    // Terms are index keys: tokens and phrases.
    std::optional<Scored> score(const QStringList& terms, double base, double cap) const;
    // How many index keys point to the project.
    int specificity(const QString& folderUuid) const;

    // The terms the document and title stages score: the tokens, then the
    // phrases of the index that the text holds.
    QStringList documentTerms(const MatchInput& input) const;
    QStringList titleTerms(const MatchInput& input) const;
    // Every project the terms can match, best first.
    QList<Candidate> candidates(const QStringList& terms) const;

private:
    struct Index;
    struct Hit;
    struct Group;

    std::optional<MatchOutcome> matchRules(const MatchInput& input, const std::optional<QString>& normalizedPath) const;
    QStringList documentTerms(const QString& normalizedPath) const;
    void appendPhrases(QStringList& terms, const QStringList& words, qsizetype begin, qsizetype end) const;
    template <typename Hits, typename F>
    void forEachCandidate(const QStringList& terms, Hits& hits, F&& f) const;

    Vocabulary m_vocabulary;
    QList<MatcherRule> m_rules;
    QString m_homeDirectory;
    QStringList m_loweredPatterns;          // parallel to m_rules
    std::shared_ptr<const Index> m_index;   // derived from the vocabulary
};

} // namespace daxo
