#include "ui/onboarding/OnboardingController.h"

#include "backend/APIClient.h"
#include "storage/SettingsModel.h"

#include <QPointer>

namespace daxo::ui {

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// What the user reads for a failed request.
QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.text();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

QString trimHorizontalSpace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

OnboardingController::OnboardingController(OnboardingHost& host, APIClient& api, SettingsModel& settings,
                                           QObject* parent)
    : QObject(parent), m_host(host), m_api(api), m_settings(settings)
{
}

void OnboardingController::resume()
{
    if (m_host.isSignedIn() && m_step == Step::signIn)
        setStep(Step::privacy);
}

void OnboardingController::next()
{
    if (m_step != Step::done)
        setStep(Step(int(m_step) + 1));
}

QCoro::Task<> OnboardingController::send(QString email)
{
    setBusy(true);
    setError({});
    QPointer<OnboardingController> self(this);
    std::exception_ptr failure;
    try {
        co_await m_api.requestOTP(trimHorizontalSpace(email));
    } catch (...) {
        failure = std::current_exception();
    }
    // The window may have closed while the request ran.
    if (!self)
        co_return;
    if (failure)
        setError(describe(failure));
    else
        setSent(true);
    setBusy(false);
}

QCoro::Task<> OnboardingController::verify(QString email, QString otp)
{
    setBusy(true);
    setError({});
    QPointer<OnboardingController> self(this);
    const QString address = trimHorizontalSpace(email);
    std::exception_ptr failure;
    try {
        co_await m_api.verifyOTP(address, trimHorizontalSpace(otp));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setError(describe(failure));
    } else {
        co_await m_host.didSignIn(address);
        if (!self)
            co_return;
        next();
    }
    setBusy(false);
}

void OnboardingController::useDifferentEmail()
{
    setSent(false);
}

void OnboardingController::startTracking(bool launchAtLogin)
{
    if (launchAtLogin) {
        try {
            m_settings.setLaunchAtLogin(true);
        } catch (const LoginItemError&) {
            // The General settings show the real state of the login entry.
        }
    }
    m_settings.setOnboardingComplete(true);
    m_host.finishOnboarding();
    Q_EMIT finished();
}

void OnboardingController::setStep(Step step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged(step);
}

void OnboardingController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void OnboardingController::setSent(bool sent)
{
    if (m_sent == sent)
        return;
    m_sent = sent;
    Q_EMIT sentChanged(sent);
}

void OnboardingController::setError(const QString& error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged(error);
}

} // namespace daxo::ui
