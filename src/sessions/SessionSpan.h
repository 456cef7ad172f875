#pragma once

#include "sessions/Session.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace daxo {

// When a session ran and what it counts to: all the day's timeline draws of
// it, read without the rest of its row.
struct SessionSpan {
    QDateTime startedAt;
    QDateTime endedAt;
    std::optional<QString> folderUuid;   // absent = unattributed
    bool ignored = false;

    static SessionSpan of(const Session& session)
    {
        return {session.startedAt, session.endedAt, session.folderUuid, session.ignored};
    }
    bool operator==(const SessionSpan&) const = default;
};

} // namespace daxo
