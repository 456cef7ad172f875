#pragma once

#include <QDateTime>
#include <QString>
#include "sessions/Account.h"

#include <QStringList>
#include <optional>

namespace daxo {

// A stretch of work on one project in one application: what is uploaded.
struct ActivityBlock {
    QString clientBlockId;
    QDateTime startedAt;
    QDateTime endedAt;
    QString appName;
    QString appCategory;                 // an AppCategory word
    QString folderUuid;
    double confidence = 0;               // two decimals
    QStringList matchedTerms;            // at most 10, first appearance first
    std::optional<QString> documentBasename;
    double weightedConfidenceSeconds = 0;
    bool dirty = true;
    std::optional<QDateTime> uploadedAt;
    std::optional<QString> rejectedReason;
    // Seconds the block's sessions cover, the gaps between them left out;
    // kept on this computer only.
    double coveredSeconds = 0;
    Account account = std::nullopt;   // whose work it is: only that account uploads it

    bool operator==(const ActivityBlock&) const = default;
};

} // namespace daxo
