#include "app/ActivityBus.h"
#include "common/TerminationSignals.h"
#include "backend/Keychain.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace daxo;

namespace {

QDBusMessage call(QDBusConnection& bus, const QString& interface, const QString& method, const QVariantList& args)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(ActivityBus::serviceName, ActivityBus::objectPath, interface, method);
    message.setArguments(args);
    // Asynchronous: the object answers from this thread's event loop.
    QDBusPendingCallWatcher watcher(bus.asyncCall(message));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    finished.wait(5000);
    return watcher.reply();
}

} // namespace

TEST(ActivityBus, OneInstanceOwnsTheNameAndTakesRequests)
{
    // Never autolaunch a bus that would outlive the test.
    if (!SecretServiceKeychainBackend::sessionBusAvailable())
        GTEST_SKIP() << "no session bus";
    QDBusConnection first = QDBusConnection::sessionBus();
    ActivityBus bus(first);
    ASSERT_EQ(bus.claim(), ActivityBus::Claim::owned);

    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    {
        ActivityBus other(second);
        EXPECT_EQ(other.claim(), ActivityBus::Claim::alreadyOwned);
    }

    QSignalSpy show(&bus, &ActivityBus::showPanelRequested);
    QSignalSpy pause(&bus, &ActivityBus::pauseRequested);
    QSignalSpy resume(&bus, &ActivityBus::resumeRequested);
    QSignalSpy credentials(&bus, &ActivityBus::credentialsChanged);
    const QString iface = ActivityBus::serviceName;
    EXPECT_EQ(call(second, iface, QStringLiteral("ShowPanel"), {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(second, iface, QStringLiteral("Pause"), {qlonglong(600)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(second, iface, QStringLiteral("Pause"), {qlonglong(-5)}).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(second, iface, QStringLiteral("Resume"), {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(show.size(), 1);
    ASSERT_EQ(pause.size(), 1);
    EXPECT_EQ(pause[0][0].toLongLong(), 600);
    EXPECT_EQ(resume.size(), 1);
    EXPECT_EQ(call(second, iface, QStringLiteral("CredentialsChanged"), {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(credentials.size(), 1);

    bus.setStatus(QStringLiteral("Tracking Inkscape"));
    const QDBusMessage status = call(second, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                     {iface, QStringLiteral("Status")});
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(status.arguments().value(0).value<QDBusVariant>().variant().toString(),
              QStringLiteral("Tracking Inkscape"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

TEST(TerminationSignals, ArriveAsAQtSignalOnTheEventLoop)
{
    TerminationSignals signals;
    QSignalSpy received(&signals, &TerminationSignals::received);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    EXPECT_TRUE(received.wait(2000) || received.size() > 0);
    QTest::qWait(10);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0][0].toInt(), SIGHUP);
    EXPECT_EQ(received[1][0].toInt(), SIGTERM);
}
