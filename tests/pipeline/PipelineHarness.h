#pragma once

// A pipeline over a real database file in a temporary directory, with a
// manual clock and timers and an inert desktop.
#include "pipeline/Pipeline.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"

#include <QTemporaryDir>
#include <memory>

namespace daxo::test {

inline const QString hartley = QStringLiteral("F-HARTLEY");


class PipelineHarness {
public:
    // The database lives in the temporary directory unless `databasePath` says where.
    explicit PipelineHarness(std::optional<QString> databasePath = std::nullopt);

    // Samples of one window every 5 s for `seconds`, each followed by its
    // status, as the sampler's ticks deliver them; the clock moves on.
    void work(const QString& app, const QString& title, std::optional<QString> document = std::nullopt,
              std::optional<QString> url = std::nullopt, double seconds = 300);
    Sample sample(const QString& app, const QString& title, std::optional<QString> document = std::nullopt,
                  std::optional<QString> url = std::nullopt) const;

    QTemporaryDir dir;
    ManualClock clock;
    ManualScheduler scheduler{&clock};
    std::unique_ptr<Store> store;
    std::unique_ptr<SettingsModel> settings;
    std::shared_ptr<ManualSystemEvents> events = std::make_shared<ManualSystemEvents>();
    std::shared_ptr<StaticAccessibilitySupport> access = std::make_shared<StaticAccessibilitySupport>();
    std::unique_ptr<Pipeline> pipeline;
};

// A vocabulary of one project, and rules that claim plan.odg for it and
// ignore news.example.

inline Vocabulary studioVocabulary()
{
    Vocabulary v;
    v.projects = {{hartley, QStringLiteral("Hartley Residence"), QStringLiteral("14 Elm Row")}};
    v.rebuild();
    return v;
}

inline QList<MatcherRule> studioRules()
{
    return {{QStringLiteral("R-PLAN"), MatcherRule::Kind::Document, QStringLiteral("plan.odg"), hartley,
             QStringLiteral("review"), 0, std::nullopt},
            {QStringLiteral("R-NEWS"), MatcherRule::Kind::Domain, QStringLiteral("news.example"), std::nullopt,
             QStringLiteral("review"), 0, std::nullopt}};
}

inline PipelineHarness::PipelineHarness(std::optional<QString> databasePath)
    // A Monday, 09:00 in the local time zone.
    : clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime).toUTC())
{
    store = std::make_unique<Store>(databasePath.value_or(dir.filePath(QStringLiteral("activity.sqlite"))), clock);
    settings = std::make_unique<SettingsModel>(dir.filePath(QStringLiteral("settings.ini")),
                                               LoginItem(dir.filePath(QStringLiteral("autostart.desktop"))), clock);
    PipelinePlatform platform = PipelinePlatform::inert();
    platform.events = events;
    platform.accessibility = access;
    pipeline = std::make_unique<Pipeline>(*store, *settings, true, std::move(platform), clock,
                                          scheduler);
}

inline Sample PipelineHarness::sample(const QString& app, const QString& title, std::optional<QString> document,
                               std::optional<QString> url) const
{
    Sample s;
    s.at = clock.now();
    s.appName = app;
    s.bundleId = app.toLower().replace(u' ', u'-');
    s.title = title;
    s.documentPath = std::move(document);
    s.url = std::move(url);
    return s;
}

inline void PipelineHarness::work(const QString& app, const QString& title, std::optional<QString> document,
                           std::optional<QString> url, double seconds)
{
    for (double t = 0; t < seconds; t += 5) {
        pipeline->handle(sample(app, title, document, url));
        pipeline->handle(SamplerStatus::tracking(app));
        clock.advance(5);
    }
}

} // namespace daxo::test
