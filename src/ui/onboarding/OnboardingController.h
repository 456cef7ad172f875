#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace daxo {

class APIClient;
class SettingsModel;

namespace ui {

// What the first-run flow needs of the application around it.
class OnboardingHost {
public:
    virtual ~OnboardingHost() = default;
    virtual bool isSignedIn() const = 0;
    // Records the sign-in, registers this computer and runs the first sync.
    virtual QCoro::Task<> didSignIn(QString email) = 0;
    // Setup is finished: onboarding is no longer needed and tracking may start.
    virtual void finishOnboarding() = 0;
};

// Leading and trailing spaces, tabs and other space separators removed;
// line breaks are kept.
QString trimHorizontalSpace(const QString& text);

// The first-run flow without its widgets: which step shows, and the sign-in
// and start actions with their busy and error state. Steps only move forward.
class OnboardingController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool sent READ isSent NOTIFY sentChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    enum class Step { signIn, privacy, accessibility, apps, done };
    Q_ENUM(Step)
    static constexpr int stepCount = 5;

    OnboardingController(OnboardingHost& host, APIClient& api, SettingsModel& settings,
                         QObject* parent = nullptr);

    Step step() const { return m_step; }
    bool isBusy() const { return m_busy; }
    // The code was sent to the address.
    bool isSent() const { return m_sent; }
    // The last failure's text; empty when there is none.
    QString error() const { return m_error; }

    // The window is shown: a user who is signed in continues after sign-in.
    void resume();
    void next();

    // Asks the service to mail a one-time code to the address.
    QCoro::Task<> send(QString email);
    // Signs in with the code, then lets the application register this
    // computer and sync before moving on; busy stays on throughout.
    QCoro::Task<> verify(QString email, QString otp);
    // Back to entering the address; the address itself and the error stay.
    void useDifferentEmail();
    // Login entry when asked for (a failure is ignored), setup complete,
    // tracking started, then finished().
    void startTracking(bool launchAtLogin);

Q_SIGNALS:
    void stepChanged(daxo::ui::OnboardingController::Step step);
    void busyChanged(bool busy);
    void sentChanged(bool sent);
    void errorChanged(const QString& error);
    // The flow is over; its window closes.
    void finished();

private:
    void setStep(Step step);
    void setBusy(bool busy);
    void setSent(bool sent);
    void setError(const QString& error);

    OnboardingHost& m_host;
    APIClient& m_api;
    SettingsModel& m_settings;
    Step m_step = Step::signIn;
    bool m_busy = false;
    bool m_sent = false;
    QString m_error;
};

} // namespace ui
} // namespace daxo
