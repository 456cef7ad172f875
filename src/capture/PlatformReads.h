#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the sampler reads from the desktop at every tick, behind interfaces so
// that the tick can be exercised with fakes and the desktop layer replaced.
namespace daxo {

// The application that owns the front window.
struct FrontApplication {
    std::optional<QString> name;       // absent when nothing names it
    std::optional<QString> bundleId;   // desktop-entry id, lower case
    qint32 pid = 0;                    // 0 when unknown

    bool operator==(const FrontApplication&) const = default;
};

class FrontApplicationSource {
public:
    virtual ~FrontApplicationSource() = default;
    // Absent when no window is in front.
    virtual std::optional<FrontApplication> frontApplication() = 0;
};

// The applications that have windows open now, other than this one.
class RunningApplicationsSource {
public:
    virtual ~RunningApplicationsSource() = default;
    // Each application once, in the window manager's order of its windows.
    virtual std::vector<FrontApplication> runningApplications() = 0;
};

class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    // Seconds since the last keyboard or pointer input.
    virtual double idleSeconds() = 0;
};

// The desktop's record of the files the user opened recently.
class RecentDocumentSource {
public:
    virtual ~RecentDocumentSource() = default;
    // The local file whose name the front application's window title shows,
    // as the record names it; absent when it names none.
    virtual std::optional<QString> documentFor(const FrontApplication& app, const QString& title) = 0;
};

// The command lines of processes.
class ProcessArgumentsSource {
public:
    virtual ~ProcessArgumentsSource() = default;
    // Absent when the process is gone or its command line cannot be read.
    virtual std::optional<QStringList> arguments(qint32 pid) = 0;
};

// What the user can do when this desktop does not let windows be read.
struct AccessAdvice {
    QString text;
    QString action; // a button that does it for them; empty when none can

    bool operator==(const AccessAdvice&) const = default;
};

class AccessTrust {
public:
    virtual ~AccessTrust() = default;
    // Whether window information can be read at all right now.
    virtual bool isTrusted() = 0;
    // Advice specific to this desktop; none where there is nothing to add.
    virtual std::optional<AccessAdvice> advice() { return std::nullopt; }
    // Does what the advice's action offers; false when the desktop refused.
    virtual bool grant() { return false; }
};

} // namespace daxo
