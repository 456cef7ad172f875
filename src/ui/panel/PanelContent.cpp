/*
 * Turns the app's live state into the plain values the panel draws. PanelInputs::from reads every
 * source once into a snapshot. panelContent then maps that snapshot to a PanelContent, reading
 * nothing else. statusWithProject and trayStatus share the status wording between the panel and
 * the tray text.
 */
#include "ui/panel/PanelContent.h"

#include "app/AppState.h"
#include "backend/APIClient.h"
#include "capture/BrowserSetup.h"
#include "pipeline/Format.h"
#include "services/SyncService.h"
#include "services/UpdateChecker.h"
#include "services/Uploader.h"
#include "ui/Formats.h"

#include <QCoreApplication>

namespace daxo::ui {

namespace {

// Project rows name at most this many of a project's apps; the rest are dropped.
constexpr int maxAppsPerProject = 3;

StatusColor dotColor(const PanelInputs& in)
{
    // Pausing wins over any status: a paused, signed-out app shows orange, not red.
    if (in.paused)
        return StatusColor::orange;
    switch (in.status.kind) {
    case SamplerStatus::Kind::NeedsAccessibility:
    case SamplerStatus::Kind::SignedOut:
        return StatusColor::red;
    case SamplerStatus::Kind::Tracking:
        return StatusColor::green;
    default:
        return StatusColor::gray;
    }
}

// The left of the footer: the last upload, else the first error there is.
QString footer(const PanelInputs& in, const QLocale& locale)
{
    // Data kept in memory only matters more than any upload: it goes at quit.
    if (in.databaseProblem)
        return *in.databaseProblem;
    // Without a database problem, the last upload time is shown in short local time. Only when
    // there has been no upload does an error appear, an upload error before a sync error;
    // otherwise the text is empty.
    if (in.lastUploadAt)
        return QCoreApplication::translate("PanelContent", "Synced %1")
            .arg(locale.toString(in.lastUploadAt->toLocalTime().time(), QLocale::ShortFormat));
    return in.uploadError.value_or(in.syncError.value_or(QString()));
}

double matchedSeconds(const QList<ProjectTotal>& today)
{
    double sum = 0;
    for (const ProjectTotal& total : today)
        sum += total.seconds;
    return sum;
}

void timelineContent(const QList<TimelineStretch>& stretches, const QLocale& locale, PanelContent& out)
{
    if (stretches.isEmpty())
        return;
    const QDateTime first = stretches.first().start;
    const QDateTime last = stretches.last().end;
    // The day spans from the first stretch's start to the last one's end, at least one second so
    // the fractions never divide by zero: 09:00 to 11:00 is 7200 s, and a stretch from 10:00 to
    // 10:30 lands at 0.5 to 0.75.
    const double span = std::max(1.0, secondsBetween(first, last));
    for (const TimelineStretch& s : stretches) {
        // Stretches without a folder uuid are labelled Unattributed rather than by name.
        const QString name = s.folderUuid ? s.name : QCoreApplication::translate("PanelContent", "Unattributed");
        out.timeline.append({secondsBetween(first, s.start) / span, secondsBetween(first, s.end) / span, s.folderUuid,
                             shortTime(s.start, locale) + u'\u2013' + shortTime(s.end, locale) + QStringLiteral(" · ")
                                 + name + QStringLiteral(" · ") + Format::duration(secondsBetween(s.start, s.end))});
    }
    out.timelineStart = shortTime(first, locale);
    out.timelineEnd = shortTime(last, locale);
}

} // namespace

PanelInputs PanelInputs::from(const PanelSources& sources)
{
    const AppState& state = sources.state;
    const Pipeline& pipeline = sources.pipeline;
    const Uploader& uploader = sources.uploader;
    PanelInputs in;
    in.signedIn = state.isSignedIn();
    in.needsOnboarding = state.needsOnboarding();
    in.email = state.email();
    in.statusLine = state.statusLine();
    in.paused = state.isPaused();
    in.status = pipeline.status();
    in.deviceRevoked = uploader.deviceRevoked();
    // Browser set-up state is read only when that status is current; otherwise it stays false and
    // empty.
    if (in.status.kind == SamplerStatus::Kind::BrowserNeedsAccessibility) {
        in.browserSetUp = pipeline.browsers().isSetUp(in.status.entry);
        in.browserSetupError = pipeline.browsers().lastError();
    }
    in.todayByProject = pipeline.todayByProject();
    in.unattributed = pipeline.unattributed();
    in.todayUnattributedSeconds = pipeline.todayUnattributedSeconds();
    in.todayTimeline = pipeline.todayTimeline();
    in.runningProject = pipeline.runningProject();
    in.hasProjects = !pipeline.matcher().vocabulary().projects.isEmpty();
    in.databaseProblem = state.databaseProblem();
    in.lastUploadAt = uploader.lastUploadAt();
    in.uploadError = uploader.lastError();
    in.syncError = sources.sync.lastError();
    // An update alert is built only when a newer version is available.
    if (const auto available = sources.updates.available())
        in.update = sources.updates.offerAlert(*available);
    in.version = APIClient::appVersion();
    return in;
}

PanelContent panelContent(const PanelInputs& in, const QLocale& locale)
{
    PanelContent out;
    out.dot = dotColor(in);
    out.statusLine = in.statusLine;
    out.email = in.email;
    // The setup prompt shows while onboarding is needed or the user is signed out.
    out.setupPrompt = in.needsOnboarding || !in.signedIn;
    out.paused = in.paused;
    out.version = QStringLiteral("v") + in.version;
    out.footer = footer(in, locale);
    if (in.update)
        out.update = UpdateRowContent{in.update->message, in.update->informativeText, in.update->offersDownload};
    // In that case the body is skipped: the prompts, totals, timeline and rows keep their
    // defaults, while the header, footer and update row still show.
    if (out.setupPrompt)
        return out;

    out.accessibilityPrompt = in.status.kind == SamplerStatus::Kind::NeedsAccessibility;
    if (in.status.kind == SamplerStatus::Kind::BrowserNeedsAccessibility) {
        // A browser already set up gets the next step to take; otherwise the note is the set-up
        // error, which may be empty.
        const QString note = in.browserSetUp ? BrowserSetup::afterSetUp(in.status.app, in.status.entry)
                                             : in.browserSetupError;
        out.browserPrompt = BrowserPromptContent{in.status.app, in.status.entry, in.browserSetUp, note};
    }
    out.revokedPrompt = in.deviceRevoked;
    out.statusLine = statusWithProject(in.statusLine, in.status, in.runningProject);
    if (!in.todayByProject.isEmpty())
        out.todayTotal = Format::duration(matchedSeconds(in.todayByProject));
    timelineContent(in.todayTimeline, locale, out);
    for (const ProjectTotal& total : in.todayByProject)
        out.projects.append({total.name, QStringList(total.apps.mid(0, maxAppsPerProject)).join(QStringLiteral(", ")),
                             Format::duration(total.seconds)});
    if (out.projects.isEmpty())
        out.todayPlaceholder = in.hasProjects
            ? QCoreApplication::translate("PanelContent", "No matched work yet today.")
            : QCoreApplication::translate("PanelContent", "Syncing your projects…");
    for (const UnattributedGroup& group : in.unattributed)
        out.unattributed.append(
            {group.key,
             QCoreApplication::translate("PanelContent", "%1 in %2")
                 .arg(Format::duration(group.seconds), group.appName),
             group.detail});
    // The unattributed total comes from its own figure, not from a sum of the rows.
    if (!in.unattributed.isEmpty())
        out.unattributedTotal = Format::duration(in.todayUnattributedSeconds);
    return out;
}

QString statusWithProject(const QString& statusLine, const SamplerStatus& status,
                          const std::optional<QString>& runningProject)
{
    // The project is named only while tracking: "Tracking" with project P becomes "Tracking · P";
    // any other status, or no project, leaves the line as it is.
    if (!runningProject || status.kind != SamplerStatus::Kind::Tracking)
        return statusLine;
    return statusLine + QStringLiteral(" · ") + *runningProject;
}

QString trayStatus(const QString& statusLine, const SamplerStatus& status,
                   const std::optional<QString>& runningProject, const QList<ProjectTotal>& today)
{
    QString text = statusWithProject(statusLine, status, runningProject);
    // The second line is added only when some project has time today.
    if (!today.isEmpty())
        text += u'\n'
            + QCoreApplication::translate("PanelContent", "Today: %1 matched")
                  .arg(Format::duration(matchedSeconds(today)));
    return text;
}

} // namespace daxo::ui
