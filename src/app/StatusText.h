#pragma once

#include "capture/SamplerStatus.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// The tray symbol and the one-line status every view shows, as pure
// functions of what the application knows at one moment.
namespace daxo::StatusText {

struct Inputs {
    bool signedIn = false;
    bool needsOnboarding = true;
    std::optional<QDateTime> pausedUntil;
    QDateTime now;
    SamplerStatus status;
    bool operator==(const Inputs&) const = default;
};

// "clock.badge.questionmark", "pause.circle", "clock.badge.checkmark",
// "exclamationmark.triangle" or "clock".
QString symbol(const Inputs& in);
QString statusLine(const Inputs& in, const QLocale& locale = QLocale());

// The pause end in the locale's short time style, local time, no date.
QString pauseTime(const QDateTime& until, const QLocale& locale = QLocale());
// A pause end lying after now.
bool isPauseInEffect(const std::optional<QDateTime>& pausedUntil, const QDateTime& now);

} // namespace daxo::StatusText
