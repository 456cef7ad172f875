/*
 * Runs a program with the given arguments, stdin bytes and environment, waits at most 30 seconds,
 * and returns its exit code and its decoded output and error text.
 */
#include "support/Daxoctl.h"

#include <QProcess>

namespace daxo::test {

DaxoctlRun runDaxoctl(const QString& program, const QStringList& args, const QByteArray& input,
                      const QProcessEnvironment& environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, args);
    p.write(input);
    // Closing stdin lets a program that reads until end of input finish.
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(30000);
    if (!finished)
        p.kill();
    return {finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace daxo::test
