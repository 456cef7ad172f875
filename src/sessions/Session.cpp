/*
 * Maps each MatchBasis to its stored word. matchBasisFromWord tries every basis through
 * matchBasisWord, so both directions share one set of words.
 */
#include "sessions/Session.h"

namespace daxo {

QString matchBasisWord(MatchBasis basis)
{
    switch (basis) {
    case MatchBasis::Rule: return QStringLiteral("rule");
    case MatchBasis::Document: return QStringLiteral("document");
    case MatchBasis::Title: return QStringLiteral("title");
    }
    return {};
}

std::optional<MatchBasis> matchBasisFromWord(const QString& word)
{
    for (MatchBasis b : {MatchBasis::Rule, MatchBasis::Document, MatchBasis::Title})
        if (matchBasisWord(b) == word)
            return b;
    return std::nullopt;
}

} // namespace daxo
