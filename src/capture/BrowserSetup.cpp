#include "capture/BrowserSetup.h"

#include "capture/BrowserLaunch.h"
#include "capture/DesktopEntries.h"

namespace daxo {

BrowserSetup::BrowserSetup(QString dataHome, QStringList systemDirs, QObject* parent)
    : QObject(parent), m_dataHome(std::move(dataHome)), m_systemDirs(std::move(systemDirs))
{
}

std::shared_ptr<BrowserSetup> BrowserSetup::forThisUser()
{
    return std::make_shared<BrowserSetup>(DesktopEntries::dataHome(), DesktopEntries::defaultApplicationDirs());
}

bool BrowserSetup::isSetUp(const QString& desktopId) const
{
    return BrowserLaunch::hasOverride(m_dataHome, desktopId);
}

bool BrowserSetup::setUp(const QString& desktopId)
{
    const bool done = BrowserLaunch::writeOverride(m_dataHome, m_systemDirs, desktopId);
    m_lastError = done ? QString()
                       : tr("DAXO could not set up %1: add --force-renderer-accessibility to the Exec "
                            "lines of its entry in %2 yourself.")
                             .arg(desktopId, BrowserLaunch::userApplicationsDir(m_dataHome));
    Q_EMIT changed();
    return done;
}

bool BrowserSetup::undo(const QString& desktopId)
{
    const bool done = BrowserLaunch::removeOverride(m_dataHome, desktopId);
    if (done)
        Q_EMIT changed();
    return done;
}

QStringList BrowserSetup::installed() const
{
    return BrowserLaunch::chromiumEntryIds(m_systemDirs);
}

QString BrowserSetup::afterSetUp(const QString& appName, const QString& desktopId)
{
    QString text = tr("Quit %1 completely and start it again.").arg(appName);
    if (desktopId.compare(QLatin1String("chromium"), Qt::CaseInsensitive) == 0)
        text += QLatin1Char(' ') + BrowserLaunch::debianInstruction();
    return text;
}

} // namespace daxo
