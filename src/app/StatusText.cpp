#include "app/StatusText.h"

#include "storage/SettingsModel.h"

#include <QCoreApplication>

namespace daxo::StatusText {

namespace {

bool isIndefinite(const QDateTime& until)
{
    return until >= SettingsModel::distantFuture();
}

QString pausedText(const QDateTime& until, const QString& indefinite, const QLocale& locale)
{
    if (isIndefinite(until))
        return indefinite;
    return QCoreApplication::translate("StatusText", "Paused until %1").arg(pauseTime(until, locale));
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
        return QCoreApplication::translate("StatusText", "Signed out");
    if (in.needsOnboarding)
        return QCoreApplication::translate("StatusText", "Finish setup");
    if (isPauseInEffect(in.pausedUntil, in.now))
        return pausedText(*in.pausedUntil, QCoreApplication::translate("StatusText", "Paused until you turn it on"),
                          locale);

    using Kind = SamplerStatus::Kind;
    switch (in.status.kind) {
    case Kind::Tracking:
        return QCoreApplication::translate("StatusText", "Tracking %1").arg(in.status.app);
    case Kind::Paused:
        return pausedText(in.status.until, QCoreApplication::translate("StatusText", "Paused"), locale);
    case Kind::AppNotTracked:
        return QCoreApplication::translate("StatusText", "%1 is not tracked").arg(in.status.app);
    case Kind::Idle:
        return QCoreApplication::translate("StatusText", "Idle");
    case Kind::OutsideWorkHours:
        return QCoreApplication::translate("StatusText", "Outside work hours");
    case Kind::PrivateWindow:
        return QCoreApplication::translate("StatusText", "Private window, not sampled");
    case Kind::BrowserNeedsAccessibility:
        return QCoreApplication::translate("StatusText", "%1 shows no page addresses, not sampled").arg(in.status.app);
    case Kind::NeedsAccessibility:
        // This desktop's words for the missing accessibility permission.
        return QCoreApplication::translate("StatusText", "Can't read windows on this desktop");
    case Kind::SignedOut:
        return QCoreApplication::translate("StatusText", "Signed out");
    case Kind::Stopped:
        break;
    }
    return QCoreApplication::translate("StatusText", "Not tracking");
}

} // namespace daxo::StatusText
