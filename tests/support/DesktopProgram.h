#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace daxo::test {

// A real program on the test desktop, its window of the given class brought
// to the front (openbox does not focus new windows); ended with the object.
// A failure to start or show a window fails the running test.
class DesktopProgram {
public:
    DesktopProgram(const QString& program, const QStringList& args, const QString& windowClass,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // The X11 id of its window; empty when none showed.
    QString window() const { return m_window; }

private:
    QProcess m_process;
    QString m_window;
};

// Ends a process, politely first.
void stop(QProcess& process);

// Calls probe until done holds or 45 seconds passed (pages load and
// accessibility trees fill in their own time); gives the last answer.
QJsonObject probeUntil(const std::function<QJsonObject()>& probe, const std::function<bool(const QJsonObject&)>& done);

QString field(const QJsonObject& o, const char* key);
// The object as one line of JSON, for failure messages.
std::string text(const QJsonObject& o);

} // namespace daxo::test
