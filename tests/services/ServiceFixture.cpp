/*
 * Defines the service fixture shared by the service tests: one seeded development service process
 * per suite, a configuration pointing both URLs at it, and a sign-in that registers a device. Also
 * defines the pipeline fixture's sample feeder, and a builder of uploadable blocks used by the
 * daxoctl tests.
 */
#include "ServiceFixture.h"

#include "backend/WaitFor.h"

namespace daxo::test {

void ServiceFixture::SetUpTestSuite()
{
    s_service = new DevServiceProcess;
    s_service->start({"--test-controls", "--seed", DAXO_SERVICES_TEST_SEED});
}

void ServiceFixture::TearDownTestSuite()
{
    delete s_service;
    s_service = nullptr;
}

ServiceConfig ServiceFixture::config()
{
    const QString url = QString::fromStdString(s_service->url());
    // The same URL serves both the API and the web address.
    return {url, url, std::nullopt};
}

void ServiceFixture::signIn()
{
    const QString address = QString::fromLatin1(email);
    waitForTask(api.requestOTP(address));
    // The code can only be read after requestOTP, so each call is awaited in turn.
    waitForTask(api.verifyOTP(address, QString::fromStdString(s_service->waitForOtp(email))));
    waitForTask(api.registerDevice(QStringLiteral("test device")));
}

void PipelineFixture::work(const QString& title, const std::optional<QString>& url, double seconds)
{
    const QString app = url ? QStringLiteral("Firefox") : QStringLiteral("LibreOffice Draw");
    // One sample every 5 seconds: 300 seconds gives 60 samples, at 0, 5, …, 295.
    for (double t = 0; t < seconds; t += 5) {
        Sample sample;
        sample.at = clock.now();
        sample.appName = app;
        sample.bundleId = app.toLower();
        sample.title = title;
        sample.url = url;
        pipeline.handle(sample);
        pipeline.handle(SamplerStatus::tracking(app));
        scheduler.advance(5);
        afterTick();
    }
}

ActivityBlock uploadableBlock(int i, const QString& folder)
{
    ActivityBlock b;
    // i is zero-padded to 12 digits, so i = 3 ends in 000000000003.
    b.clientBlockId = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    // Each block starts 600 seconds after the one before, so blocks of 400 seconds never overlap.
    b.startedAt = QDateTime::fromSecsSinceEpoch(1767225600 + qint64(i) * 600, Qt::UTC);
    b.endedAt = b.startedAt.addSecs(400);
    b.appName = QStringLiteral("Figma");
    b.appCategory = QStringLiteral("design");
    b.folderUuid = folder;
    b.confidence = 0.8;
    b.matchedTerms = {QStringLiteral("smith")};
    b.weightedConfidenceSeconds = 320;
    b.account = studio();
    return b;
}

} // namespace daxo::test
