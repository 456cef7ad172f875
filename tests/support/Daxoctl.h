#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace daxo::test {

// One run of the real daxoctl program, as a user or a script runs it.
struct DaxoctlRun {
    int exitCode = -1;   // -1 when it crashed or did not finish
    QString out;
    QString err;

    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// The program's path comes from the DAXO_DAXOCTL definition that
// daxo_test_uses_daxoctl() gives a test program.
DaxoctlRun runDaxoctl(const QString& program, const QStringList& args, const QByteArray& input = {},
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace daxo::test

#ifdef DAXO_DAXOCTL
namespace daxo::test {
inline DaxoctlRun daxoctl(const QStringList& args, const QByteArray& input = {},
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return runDaxoctl(QStringLiteral(DAXO_DAXOCTL), args, input, environment);
}
} // namespace daxo::test
#endif
