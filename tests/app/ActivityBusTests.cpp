/*
 * Exercises ActivityBus on a real session bus. The tests cover single ownership of the service
 * name, method calls turned into Qt signals, the Status property and identification of the name's
 * holder. They also check how the daxo-activity and daxoctl programs react when a foreign process
 * holds the name, and how TerminationSignals delivers raised signals. Bus tests skip without a
 * session bus. The bus objects live in this thread, so each request is sent asynchronously while
 * the event loop runs.
 */
#include "app/ActivityBus.h"
#include "common/TerminationSignals.h"
#include "backend/Keychain.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace daxo;

namespace {

// Sends a method call to the ActivityBus service and object path on the given interface, waits up
// to 5 seconds for it to finish and returns the reply message.
QDBusMessage call(QDBusConnection& bus, const QString& interface, const QString& method, const QVariantList& args)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(ActivityBus::serviceName, ActivityBus::objectPath, interface, method);
    message.setArguments(args);
    // Asynchronous: the object answers from this thread's event loop.
    QDBusPendingCallWatcher watcher(bus.asyncCall(message));
    // The spy's wait spins this thread's event loop, which is what lets the ActivityBus object
    // here receive and answer the call.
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

    // A second named connection has its own unique bus name, so its claim and its calls reach the
    // bus as another client.
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    {
        // The inner scope ends the losing instance before any requests are sent.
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
    // A negative duration gets an error reply, and the count check below confirms it emits no
    // pauseRequested.
    EXPECT_EQ(call(second, iface, QStringLiteral("Pause"), {qlonglong(-5)}).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(second, iface, QStringLiteral("Resume"), {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(show.size(), 1);
    ASSERT_EQ(pause.size(), 1);
    // The duration reaches the signal's first argument unchanged.
    EXPECT_EQ(pause[0][0].toLongLong(), 600);
    EXPECT_EQ(resume.size(), 1);
    EXPECT_EQ(call(second, iface, QStringLiteral("CredentialsChanged"), {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(credentials.size(), 1);

    bus.setStatus(QStringLiteral("Tracking Inkscape"));
    // Reads Status through the standard Properties interface. The arguments are the interface name
    // and the property name, and the value comes back wrapped in a QDBusVariant.
    const QDBusMessage status = call(second, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                     {iface, QStringLiteral("Status")});
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(status.arguments().value(0).value<QDBusVariant>().variant().toString(),
              QStringLiteral("Tracking Inkscape"));
    // Drops the named connection so the name "second" can be reused by a later connection.
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

TEST(ActivityBus, AHolderIsDaxoActivityOnlyWhenItRunsTheProgramBesideUsOrOnPath)
{
    if (!SecretServiceKeychainBackend::sessionBusAvailable())
        GTEST_SKIP() << "no session bus";
    // Before any claim, nobody holds the name.
    EXPECT_EQ(activityBus::holder(QDBusConnection::sessionBus()), std::nullopt);
    ActivityBus bus(QDBusConnection::sessionBus());
    ASSERT_EQ(bus.claim(), ActivityBus::Claim::owned);

    // The holder is this test process. Its executable is not the daxo-activity program, so
    // isDaxoActivity is false.
    const auto holder = activityBus::holder(QDBusConnection::sessionBus());
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->pid, quint32(QCoreApplication::applicationPid()));
    EXPECT_EQ(holder->executable, QCoreApplication::applicationFilePath());
    EXPECT_FALSE(holder->isDaxoActivity);

    const quint32 self = quint32(QCoreApplication::applicationPid());
    // Per these checks, the result is true when one listed path is the process's own executable.
    // The DAXO_ACTIVITY path or a path that does not exist gives false.
    EXPECT_TRUE(activityBus::runsProgram(self, {QStringLiteral("/bin/sh"), QCoreApplication::applicationFilePath()}));
    EXPECT_FALSE(activityBus::runsProgram(self, {QStringLiteral("/bin/sh"), QStringLiteral(DAXO_ACTIVITY)}));
    EXPECT_FALSE(activityBus::runsProgram(self, {QStringLiteral("/nonexistent/daxo-activity")}));
}

TEST(ActivityBus, AnotherProgramHoldingTheNameIsNamedAndNeitherProgramTalksToIt)
{
    if (!SecretServiceKeychainBackend::sessionBusAvailable())
        GTEST_SKIP() << "no session bus";
    // This test process takes the name itself and plays the foreign holder that both programs must
    // refuse.
    ActivityBus squatter(QDBusConnection::sessionBus());
    ASSERT_EQ(squatter.claim(), ActivityBus::Claim::owned);
    squatter.setStatus(QStringLiteral("Tracking nothing, honestly"));
    QSignalSpy shown(&squatter, &ActivityBus::showPanelRequested);
    QSignalSpy paused(&squatter, &ActivityBus::pauseRequested);
    // The exact message both programs must print, naming this process's pid and executable path.
    const QString named = QStringLiteral("Another program (process %1, %2) holds the D-Bus name app.daxo.Activity, "
                                         "not DAXO Activity")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QCoreApplication::applicationFilePath());

    // The programs run in their own processes while this one answers the bus.
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen, so the child needs no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(DAXO_ACTIVITY), {});
    // qWaitFor runs this process's event loop while waiting, so the holder can answer the child's
    // bus queries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(app.exitCode(), 1);
    const QString said = QString::fromUtf8(app.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("daxo-activity: ") + named
                              + QStringLiteral("; quit that program, then start DAXO Activity again.\n")))
        << said.toStdString();

    // Each daxoctl command must exit 1, print nothing on stdout and print the holder message plus
    // a newline on stderr.
    for (const QStringList& command : {QStringList{"status"}, QStringList{"pause"}}) {
        QProcess ctl;
        ctl.start(QStringLiteral(DAXO_DAXOCTL), command);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(ctl.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(ctl.readAllStandardOutput()), QString());
        EXPECT_EQ(QString::fromUtf8(ctl.readAllStandardError()), named + u'\n');
    }
    // Neither program sent a request to the foreign holder.
    EXPECT_EQ(shown.size(), 0);
    EXPECT_EQ(paused.size(), 0);
}

TEST(TerminationSignals, ArriveAsAQtSignalOnTheEventLoop)
{
    // Delivery is asynchronous: raising the signals only queues them for the event loop.
    TerminationSignals signals;
    QSignalSpy received(&signals, &TerminationSignals::received);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    // wait returns once the first emission arrives. The size check also accepts emissions that
    // have already been counted.
    EXPECT_TRUE(received.wait(2000) || received.size() > 0);
    // A short extra spin lets the second queued emission land before the count is checked.
    QTest::qWait(10);
    ASSERT_EQ(received.size(), 2);
    // Order is kept: SIGHUP, then SIGTERM.
    EXPECT_EQ(received[0][0].toInt(), SIGHUP);
    EXPECT_EQ(received[1][0].toInt(), SIGTERM);
}
