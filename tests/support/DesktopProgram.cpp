/*
 * Starts a real program on the test desktop with its output discarded, finds its visible window of
 * a given class with xdotool and brings that window to the front; destroying the object stops the
 * process. probeUntil polls a probe every 300 ms for up to 45 seconds, and field and text read and
 * print the JSON answers for assertions.
 */
#include "support/DesktopProgram.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

namespace daxo::test {

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // terminate sends SIGTERM; a program still running five seconds later is killed, and the
    // second wait collects it.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

DesktopProgram::DesktopProgram(const QString& program, const QStringList& args, const QString& windowClass,
                               const QProcessEnvironment& env)
{
    m_process.setProcessEnvironment(env);
    // Real programs log plenty about the missing system bus, GPU and the like.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program, args);
    if (!m_process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return;
    }
    QProcess find;
    // --sync makes xdotool block until a matching window exists, so the 45-second wait is the
    // limit for the window to show.
    find.start("xdotool", {"search", "--sync", "--onlyvisible", "--class", windowClass});
    if (!find.waitForFinished(45000)) {
        find.kill();
        find.waitForFinished();
        ADD_FAILURE() << "no window of class " << windowClass.toStdString();
        return;
    }
    const QStringList windows = QString::fromUtf8(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // An empty answer leaves m_window empty, which window() reports as no window.
    if (windows.isEmpty())
        return;
    // When several windows match, the last one xdotool listed is used.
    m_window = windows.last();
    QProcess activate;
    activate.start("xdotool", {"windowactivate", "--sync", m_window});
    activate.waitForFinished(10000);
}

DesktopProgram::~DesktopProgram()
{
    stop(m_process);
}

QJsonObject probeUntil(const std::function<QJsonObject()>& probe, const std::function<bool(const QJsonObject&)>& done)
{
    QDeadlineTimer deadline(45000);
    QJsonObject last = probe();
    // The probe runs once before the deadline is checked, so an answer that is already done
    // returns at once; after expiry the last answer is returned even though done rejects it.
    while (!done(last) && !deadline.hasExpired()) {
        QThread::msleep(300);
        last = probe();
    }
    return last;
}

QString field(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

std::string text(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace daxo::test
