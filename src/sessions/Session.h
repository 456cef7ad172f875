#pragma once

#include <QDateTime>
#include <QString>
#include "sessions/Account.h"

#include <QStringList>
#include <optional>

namespace daxo {

// How a session was matched; the word is what is stored.
enum class MatchBasis { Rule, Document, Title };

QString matchBasisWord(MatchBasis basis);
// Any word other than "rule", "document" or "title" is no basis.
std::optional<MatchBasis> matchBasisFromWord(const QString& word);

// A run of like samples, with the match the pipeline later gives it.
struct Session {
    QString id;
    QString appName;
    std::optional<QString> bundleId;
    QString title;
    std::optional<QString> documentPath;
    std::optional<QString> documentName;   // from the title, when no path is known
    std::optional<QString> url;
    QDateTime startedAt;
    QDateTime endedAt;
    bool isFullScreen = false;
    std::optional<QString> folderUuid;   // absent = unattributed
    std::optional<double> confidence;
    QStringList matchedTerms;
    std::optional<QString> documentBasename;
    std::optional<MatchBasis> basis;
    bool ignored = false;
    std::optional<QString> blockId;
    Account account = std::nullopt;
    // Part of a run of work that has not yet lasted the minimum: stored, but
    // neither folded nor shown until its run reaches it.
    bool pending = false;

    bool operator==(const Session&) const = default;
};

} // namespace daxo
