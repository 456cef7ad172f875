#include "capture/SamplingPolicy.h"

#include <gtest/gtest.h>

using namespace daxo;

namespace {

// 2 March 2026 is a Monday: weekday 2.
QDateTime monday(int hour, int minute) { return QDateTime(QDate(2026, 3, 2), QTime(hour, minute)); }

SamplingPolicy policyOf(bool signedIn, std::optional<QDateTime> pausedUntil = std::nullopt, WorkSchedule hours = {})
{
    SamplingPolicy policy;
    policy.signedIn = signedIn;
    policy.pausedUntil = pausedUntil;
    policy.workHours = hours;
    return policy;
}

TEST(SamplingPolicyGate, SignedOutThenPauseThenWorkHours)
{
    const QDateTime now = monday(9, 0);
    const QDateTime later = now.addSecs(600);
    const WorkSchedule mondays{true, {2}, 480, 1140};
    const WorkSchedule sundays{true, {1}, 480, 1140};
    struct Case {
        const char* what;
        SamplingPolicy policy;
        std::optional<SamplerStatus> gated;
    };
    const std::vector<Case> cases = {
        {"nothing pushed yet", SamplingPolicy(), SamplerStatus::signedOut()},
        {"signed out beats a pause", policyOf(false, later), SamplerStatus::signedOut()},
        {"signed in", policyOf(true), std::nullopt},
        {"paused until later", policyOf(true, later), SamplerStatus::paused(later)},
        {"a pause ends at its end", policyOf(true, now), std::nullopt},
        {"a pause that ended", policyOf(true, now.addSecs(-1)), std::nullopt},
        {"a pause beats the work hours", policyOf(true, later, sundays), SamplerStatus::paused(later)},
        {"within the work hours", policyOf(true, std::nullopt, mondays), std::nullopt},
        {"another day", policyOf(true, std::nullopt, sundays), SamplerStatus::outsideWorkHours()},
        {"work hours off", policyOf(true, std::nullopt, {false, {1}, 480, 1140}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sampling::gate(c.policy, now), c.gated) << c.what;
}

TEST(SamplingPolicyAllows, TheApplicationIdentifiedMustBeTracked)
{
    const QList<TrackedApp> custom = {
        TrackedApp{QStringLiteral("Tool"), {QStringLiteral("org.example.tool")}},
        TrackedApp{QStringLiteral("Scratch"), {QString()}},
        TrackedApp{QStringLiteral("My Firefox"), {QStringLiteral("firefox")}},
    };
    SamplingPolicy policy = policyOf(true);
    policy.trackedAppNames = {QStringLiteral("Tool"), QStringLiteral("Scratch"), QStringLiteral("My Firefox"),
                              QStringLiteral("Inkscape")};
    policy.customApps = custom;
    struct Case {
        std::optional<QString> bundleId;
        QString name;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("org.inkscape.Inkscape"), QStringLiteral("Inkscape"), true},
        // The catalog knows it first, as an application that is not tracked.
        {QStringLiteral("firefox"), QStringLiteral("My Firefox"), false},
        {QStringLiteral("ORG.EXAMPLE.TOOL.worker"), QStringLiteral("worker"), true},
        {std::nullopt, QStringLiteral("scratch"), true},
        // An empty prefix claims no application.
        {QStringLiteral("org.example.other"), QStringLiteral("Other"), false},
        {std::nullopt, QStringLiteral("Terminal"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sampling::allows(policy, c.bundleId, c.name), c.allowed) << c.name.toStdString();
}

} // namespace
