#pragma once

#include "backend/APIClient.h"
#include "backend/Keychain.h"
#include "common/Clock.h"
#include "common/Scheduler.h"
#include "pipeline/Pipeline.h"
#include "sessions/ActivityBlock.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"
#include "support/DevService.h"
#include "support/Wait.h"

#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace daxo::test {

// The seeded studio account the tests sign in as.
inline constexpr const char* studioEmail = "studio@example.test";
inline Account studio()
{
    return accountOf(QString::fromLatin1(studioEmail));
}

// A test of a background service against the real daxo-devservice: one
// service process per suite; each test has its own manual clock and
// scheduler, its own memory keychain and so its own device.
class ServiceFixture : public ::testing::Test {
protected:
    static constexpr const char* email = studioEmail;
    static constexpr const char* blocksPath = "/ledger/activity-blocks/";

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Signs in as the seeded studio account and registers this device.
    void signIn();
    QString databasePath() const { return m_dir.filePath(QStringLiteral("activity.sqlite")); }

    static DevServiceProcess& service() { return *s_service; }
    static ServiceConfig config();

    ManualClock clock;
    ManualScheduler scheduler{&clock};
    Keychain keychain{std::make_unique<MemoryKeychainBackend>()};
    APIClient api{config(), keychain, APIClient::Options{std::chrono::seconds(10), &clock}};

private:
    static inline DevServiceProcess* s_service = nullptr;
    QTemporaryDir m_dir;
};

// With the pipeline over a database file, on an inert desktop: the test hands
// it the samples.
class PipelineFixture : public ServiceFixture {
protected:
    // One window sampled every 5 seconds for `seconds`; time moves on, and
    // timers that fall due fire, each followed by afterTick().
    void work(const QString& title, const std::optional<QString>& url, double seconds);
    virtual void afterTick() {}
    // Ends the open session, as stopping does.
    void pause() { pipeline.handle(SamplerStatus::stopped()); }
    // Signs in, and the pipeline records the studio's work, as the application does.
    void signIn()
    {
        ServiceFixture::signIn();
        pipeline.setAccount(studio());
    }

    Store store{databasePath(), clock};
    SettingsModel settings{settingsPath(), LoginItem(settingsPath() + QStringLiteral(".desktop")), clock};
    Pipeline pipeline{store, settings, true, PipelinePlatform::inert(), clock, scheduler};

private:
    QString settingsPath() const { return databasePath() + QStringLiteral(".ini"); }
};

// An uploadable block (400 seconds, confidence 0.8) of `folder`, the i-th of a
// day, recorded by the studio account.
ActivityBlock uploadableBlock(int i, const QString& folder = QStringLiteral("F-SMITH"));

} // namespace daxo::test
