#include "app/StatusText.h"

#include "storage/SettingsModel.h"

namespace daxo::StatusText {

namespace {

bool isIndefinite(const QDateTime& until)
{
    return until >= SettingsModel::distantFuture();
}

QString pausedText(const QDateTime& until, const QString& indefinite, const QLocale& locale)
{
    return isIndefinite(until) ? indefinite : QStringLiteral("Paused until ") + pauseTime(until, locale);
}

} // namespace

bool isPauseInEffect(const std::optional<QDateTime>& pausedUntil, const QDateTime& now)
{
    return pausedUntil && pausedUntil->isValid() && *pausedUntil > now;
}

QString pauseTime(const QDateTime& until, const QLocale& locale)
{
    return locale.toString(until.toLocalTime().time(), QLocale::ShortFormat);
}

QString symbol(const Inputs& in)
{
    if (!in.signedIn || in.needsOnboarding)
        return QStringLiteral("clock.badge.questionmark");
    if (isPauseInEffect(in.pausedUntil, in.now))
        return QStringLiteral("pause.circle");
    switch (in.status.kind) {
    case SamplerStatus::Kind::Tracking:
        return QStringLiteral("clock.badge.checkmark");
    case SamplerStatus::Kind::NeedsAccessibility:
    case SamplerStatus::Kind::BrowserNeedsAccessibility:
        return QStringLiteral("exclamationmark.triangle");
    default:
        return QStringLiteral("clock");
    }
}

QString statusLine(const Inputs& in, const QLocale& locale)
{
    if (!in.signedIn)
        return QStringLiteral("Signed out");
    if (in.needsOnboarding)
        return QStringLiteral("Finish setup");
    if (isPauseInEffect(in.pausedUntil, in.now))
        return pausedText(*in.pausedUntil, QStringLiteral("Paused until you turn it on"), locale);

    using Kind = SamplerStatus::Kind;
    switch (in.status.kind) {
    case Kind::Tracking:
        return QStringLiteral("Tracking ") + in.status.app;
    case Kind::Paused:
        return pausedText(in.status.until, QStringLiteral("Paused"), locale);
    case Kind::AppNotTracked:
        return in.status.app + QStringLiteral(" is not tracked");
    case Kind::Idle:
        return QStringLiteral("Idle");
    case Kind::OutsideWorkHours:
        return QStringLiteral("Outside work hours");
    case Kind::PrivateWindow:
        return QStringLiteral("Private window, not sampled");
    case Kind::BrowserNeedsAccessibility:
        return in.status.app + QStringLiteral(" shows no page addresses, not sampled");
    case Kind::NeedsAccessibility:
        // This desktop's words for the missing accessibility permission.
        return QStringLiteral("Can't read windows on this desktop");
    case Kind::SignedOut:
        return QStringLiteral("Signed out");
    case Kind::Stopped:
        break;
    }
    return QStringLiteral("Not tracking");
}

} // namespace daxo::StatusText
