/*
 * Checks StatusText's two functions, symbol and statusLine, against tables of Inputs, each a
 * signed-in flag, a needs-setup flag, a stored pause end, the current time and a sampler status.
 * Rows are built either in full or through running, which means signed in and set up, and they are
 * ordered so that the first rule that applies decides. The time zone is fixed to UTC once for the
 * whole suite, so pause ends print as UTC clock times.
 */
#include "app/StatusText.h"
#include "storage/SettingsModel.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace daxo;
using StatusText::Inputs;

namespace {

// Fixed UTC reference time; every pause end in the tables is set relative to it.
const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
// US English, so times print in 12-hour form with AM or PM.
const QLocale english(QLocale::English, QLocale::UnitedStates);

class StatusTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // tzset makes the C library read the new TZ before any test runs.
        qputenv("TZ", "UTC");
        tzset();
    }
};

// Signed in with setup done, so only the pause end and the sampler status decide.
Inputs running(SamplerStatus status, std::optional<QDateTime> pausedUntil = std::nullopt)
{
    return {true, false, pausedUntil, now, status};
}

} // namespace

TEST_F(StatusTextTest, SymbolFollowsTheFirstRuleThatApplies)
{
    const QDateTime later = now.addSecs(3600);
    const QDateTime earlier = now.addSecs(-60);
    struct Case {
        Inputs in;
        const char* symbol;
    };
    // Signed out or still needing setup wins over any pause or status; an active pause then beats
    // even a status needing accessibility, and a pause ending at exactly now counts as over. Apart
    // from tracking and needsAccessibility, every status shows the plain clock.
    const Case cases[] = {
        {{false, false, later, now, SamplerStatus::tracking("Figma")}, "clock.badge.questionmark"},
        {{true, true, later, now, SamplerStatus::tracking("Figma")}, "clock.badge.questionmark"},
        {{false, true, {}, now, SamplerStatus::stopped()}, "clock.badge.questionmark"},
        {running(SamplerStatus::tracking("Figma"), later), "pause.circle"},
        {running(SamplerStatus::needsAccessibility(), SettingsModel::distantFuture()), "pause.circle"},
        {running(SamplerStatus::tracking("Figma")), "clock.badge.checkmark"},
        // A pause that has ended no longer counts.
        {running(SamplerStatus::tracking("Figma"), earlier), "clock.badge.checkmark"},
        {running(SamplerStatus::tracking("Figma"), now), "clock.badge.checkmark"},
        {running(SamplerStatus::needsAccessibility()), "exclamationmark.triangle"},
        {running(SamplerStatus::idle()), "clock"},
        {running(SamplerStatus::paused(later)), "clock"},
        {running(SamplerStatus::appNotTracked("Mail")), "clock"},
        {running(SamplerStatus::stopped()), "clock"},
        {running(SamplerStatus::signedOut()), "clock"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusText::symbol(c.in), QString::fromLatin1(c.symbol)) << c.symbol;
}

TEST_F(StatusTextTest, StatusLineFollowsTheFirstRuleThatApplies)
{
    const QDateTime twoThirty = QDateTime(QDate(2026, 3, 2), QTime(14, 30), Qt::UTC);
    struct Case {
        Inputs in;
        const char* line;
    };
    // A stored pause prints its end, here half past two; the far-future end reads as until you
    // turn it on, while the sampler's own paused status with that end reads just Paused.
    const Case cases[] = {
        {{false, false, twoThirty, now, SamplerStatus::tracking("Figma")}, "Signed out"},
        {{false, true, {}, now, SamplerStatus::stopped()}, "Signed out"},
        {{true, true, twoThirty, now, SamplerStatus::tracking("Figma")}, "Finish setup"},
        {running(SamplerStatus::tracking("Figma"), twoThirty), "Paused until 2:30\u202fPM"},
        {running(SamplerStatus::tracking("Figma"), SettingsModel::distantFuture()),
         "Paused until you turn it on"},
        // Stale pause: falls through to the sampler's status.
        {running(SamplerStatus::tracking("Figma"), now.addSecs(-1)), "Tracking Figma"},
        {running(SamplerStatus::paused(twoThirty)), "Paused until 2:30\u202fPM"},
        {running(SamplerStatus::paused(SettingsModel::distantFuture())), "Paused"},
        {running(SamplerStatus::appNotTracked("Mail")), "Mail is not tracked"},
        {running(SamplerStatus::idle()), "Idle"},
        {running(SamplerStatus::outsideWorkHours()), "Outside work hours"},
        {running(SamplerStatus::privateWindow()), "Private window, not sampled"},
        {running(SamplerStatus::browserNeedsAccessibility("Chromium", "chromium")),
         "Chromium shows no page addresses, not sampled"},
        {running(SamplerStatus::needsAccessibility()), "Can't read windows on this desktop"},
        {running(SamplerStatus::signedOut()), "Signed out"},
        {running(SamplerStatus::stopped()), "Not tracking"},
    };
    for (const Case& c : cases) {
        // Locales differ in the space before AM/PM; compare with plain spaces.
        QString line = StatusText::statusLine(c.in, english);
        line.replace(QChar(0x202F), u' ');
        // Both sides have the narrow no-break space replaced, so the comparison holds whichever
        // space the locale data puts before PM.
        EXPECT_EQ(line, QString::fromUtf8(c.line).replace(QChar(0x202F), u' ')) << c.line;
    }
}
