#pragma once

#include "capture/SamplerStatus.h"
#include "pipeline/Pipeline.h"
#include "services/UpdatePrompts.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

namespace daxo {
class AppState;
class SyncService;
class UpdateChecker;
class Uploader;
}

namespace daxo::ui {

// Whom the panel asks what to show.
struct PanelSources {
    const AppState& state;
    const Pipeline& pipeline;
    const Uploader& uploader;
    const SyncService& sync;
    const UpdateChecker& updates;
};

// Everything the panel reads, gathered at one moment.
struct PanelInputs {
    bool signedIn = false;
    bool needsOnboarding = true;
    std::optional<QString> email;
    QString statusLine;
    bool paused = false;
    SamplerStatus status;
    bool deviceRevoked = false;
    bool browserSetUp = false;    // the browser of the status is set up
    QString browserSetupError;
    QList<ProjectTotal> todayByProject;
    QList<UnattributedGroup> unattributed;
    double todayUnattributedSeconds = 0;
    QList<TimelineStretch> todayTimeline;
    std::optional<QString> runningProject;
    bool hasProjects = false; // the vocabulary holds projects (something was synced)
    std::optional<QString> databaseProblem;
    std::optional<QDateTime> lastUploadAt;
    std::optional<QString> uploadError;
    std::optional<QString> syncError;
    std::optional<UpdateAlert> update; // a newer version was found
    QString version;

    static PanelInputs from(const PanelSources& sources);
};

enum class StatusColor { orange, red, green, gray };

struct ProjectRowContent {
    QString name;
    QString apps;     // at most three, joined with ", "
    QString duration;
    bool operator==(const ProjectRowContent&) const = default;
};

// A browser in front that shows its pages to no one, and its set-up.
struct BrowserPromptContent {
    QString app;
    QString entry;        // its desktop id, handed back by the buttons
    bool setUp = false;   // the user's copy of its entry is written
    QString note;         // what to do next, or why setting up failed
    bool operator==(const BrowserPromptContent&) const = default;
};

// A stretch of today's timeline, placed between the day's first and last
// activity (0 to 1).
struct TimelineSegment {
    double from = 0;
    double to = 0;
    std::optional<QString> folderUuid;   // absent: unattributed
    QString label;                       // "09:00–10:30 · Harbor Loft · 1h 30m"
    bool operator==(const TimelineSegment&) const = default;
};

struct UnattributedRowContent {
    QString key;      // the group's key, handed back by "Assign"
    QString title;    // "12m in Figma"
    std::optional<QString> detail;
    bool operator==(const UnattributedRowContent&) const = default;
};

// A newer version, with the feed's words.
struct UpdateRowContent {
    QString title;    // "DAXO 1.5 is available"
    QString detail;
    bool download = false;
    bool operator==(const UpdateRowContent&) const = default;
};

// What the panel shows, as plain values.
struct PanelContent {
    // Unattributed groups shown until the user asks for all.
    static constexpr int maxUnattributedRows = 6;

    StatusColor dot = StatusColor::gray;
    QString statusLine;
    std::optional<QString> email;
    bool setupPrompt = true;         // the setup prompt instead of the signed-in body
    bool accessibilityPrompt = false;
    std::optional<BrowserPromptContent> browserPrompt;
    bool revokedPrompt = false;
    QString todayTotal;              // the matched total beside "TODAY", when there is one
    QList<TimelineSegment> timeline;
    QString timelineStart, timelineEnd;   // the first and last activity's times
    QList<ProjectRowContent> projects;
    QString todayPlaceholder;        // shown when projects is empty
    QList<UnattributedRowContent> unattributed;   // every group
    QString unattributedTotal;
    std::optional<UpdateRowContent> update;
    bool paused = false;             // "Resume tracking" instead of the pause menu
    QString footer;
    QString version;                 // "v0.1.0"
    bool operator==(const PanelContent&) const = default;
};

PanelContent panelContent(const PanelInputs& in, const QLocale& locale = QLocale());

// The status line naming the project the running work counts to, while tracking.
QString statusWithProject(const QString& statusLine, const SamplerStatus& status,
                          const std::optional<QString>& runningProject);
// The tray icon's status: the line above, then today's matched total once
// there is one.
QString trayStatus(const QString& statusLine, const SamplerStatus& status,
                   const std::optional<QString>& runningProject, const QList<ProjectTotal>& today);

} // namespace daxo::ui
