#include "capture/ProcessArguments.h"

#include <QFile>

namespace daxo {

std::optional<QStringList> ProcArguments::arguments(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Browsers carry long command lines; what is past this is not looked at.
    const QByteArray text = cmdline.read(256 << 10);
    QStringList arguments;
    for (const QByteArray& argument : text.split('\0'))
        if (!argument.isEmpty())
            arguments.append(QString::fromLocal8Bit(argument));
    return arguments;
}

} // namespace daxo
