#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace daxo::test {

// One line of a process's output, trimmed, waiting at most `msecs` for it.
inline QByteArray readLine(QProcess& process, int msecs = 10000)
{
    const QDeadlineTimer deadline(msecs);
    while (!process.canReadLine() && process.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return process.readLine().trimmed();
}

// Whether a tool of the test desktop (xdotool, xprop) ran and succeeded.
inline bool runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A window of the fixture program (its path given, as each test target
// knows it) in a process of its own on the test desktop's X display; it
// goes when this does.
class FixtureWindow {
public:
    FixtureWindow(const QString& program, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        m_process.start(program, args);
        const QByteArray line = readLine(m_process, 15000);
        if (line.startsWith("window 0x"))
            window = line.mid(9).toUInt(nullptr, 16);
    }
    ~FixtureWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    FixtureWindow(const FixtureWindow&) = delete;
    FixtureWindow& operator=(const FixtureWindow&) = delete;

    // Brought to the front.
    bool activate() const
    {
        return window && runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                             QString::number(window)});
    }
    qint32 pid() const { return qint32(m_process.processId()); }
    void kill() { m_process.kill(); }

    // The X window; 0 when it never showed.
    std::uint32_t window = 0;

private:
    QProcess m_process;
};

} // namespace daxo::test
