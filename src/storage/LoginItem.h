#pragma once

#include <QString>

#include <stdexcept>

namespace daxo {

// Setting up or taking down the login entry failed; what() is a sentence the
// settings window can show as it stands (also as message()).
class LoginItemError : public std::runtime_error {
public:
    explicit LoginItemError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Starting the application at login, as an XDG autostart entry. The entry is
// enabled when its file exists and neither hides it (Hidden=true) nor turns
// it off for GNOME (X-GNOME-Autostart-enabled=false).
class LoginItem {
public:
    // `entryPath`: the desktop file; `executable`: the program it starts.
    explicit LoginItem(QString entryPath = defaultEntryPath(),
                       QString executable = defaultExecutable());

    // $XDG_CONFIG_HOME/autostart/daxo-activity.desktop
    static QString defaultEntryPath();
    // This program's own path when it is the application binary
    // "daxo-activity", else that name for the search path to resolve.
    static QString defaultExecutable();

    bool isEnabled() const;
    // Writes (true) or removes (false) the entry. Throws LoginItemError.
    void setEnabled(bool enabled) const;

    const QString& entryPath() const { return m_entryPath; }

    // The Exec value that starts `program` without arguments.
    static QString execValue(const QString& program);

private:
    QString m_entryPath;
    QString m_executable;
};

} // namespace daxo
