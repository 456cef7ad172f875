#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace daxo {

// Sets up Chromium-family browsers to show their pages to DAXO, for the
// user only (BrowserLaunch), and undoes it. Main thread only.
class BrowserSetup : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
public:
    // dataHome: where the user's applications folder is; systemDirs: the
    // folders of entries to copy from, in precedence order.
    BrowserSetup(QString dataHome, QStringList systemDirs, QObject* parent = nullptr);
    // For the user of this process, from their desktop's folders of entries.
    static std::shared_ptr<BrowserSetup> forThisUser();

    bool isSetUp(const QString& desktopId) const;
    // Why the last set-up failed; empty after one that worked.
    QString lastError() const { return m_lastError; }
    // False when it could not be done (no entry, the user's own copy, a
    // folder that cannot be written).
    bool setUp(const QString& desktopId);
    bool undo(const QString& desktopId);
    // The installed Chromium-family browsers, by desktop id.
    QStringList installed() const;
    // What to do after setting up: restart the browser; for Debian's
    // chromium, also the way for every user of the computer.
    static QString afterSetUp(const QString& appName, const QString& desktopId);

Q_SIGNALS:
    void changed();

private:
    QString m_dataHome;
    QStringList m_systemDirs;
    QString m_lastError;
};

} // namespace daxo
