#include "ui/onboarding/OnboardingWindow.h"

#include "backend/APIClient.h"
#include "backend/Keychain.h"
#include "ui/WebPages.h"
#include "ui/onboarding/AccessibilityStep.h"
#include "ui/onboarding/AppsStep.h"
#include "ui/onboarding/DoneStep.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/PrivacyStep.h"
#include "ui/onboarding/ProgressCapsules.h"
#include "ui/onboarding/SignInStep.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace daxo::ui {

QString OnboardingWindow::title()
{
    return tr("Welcome to DAXO");
}

OnboardingWindow::OnboardingWindow(const OnboardingParts& parts, QWidget* parent)
    : QWidget(parent),
      m_flow(new OnboardingController(parts.host, parts.api, parts.settings, this)),
      m_capsules(new ProgressCapsules(OnboardingController::stepCount, this)),
      m_steps(new QStackedWidget(this))
{
    setObjectName(id);
    setWindowTitle(title());
    setAccessibleName(title());
    setFixedSize(size);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* progress = new QVBoxLayout;
    progress->setContentsMargins(24, 16, 24, 0);
    progress->addWidget(m_capsules);
    layout->addLayout(progress);
    // Made to fit a small or scaled screen, the window scrolls its step
    // rather than squeeze it.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    auto* steps = new QVBoxLayout(page);
    steps->setContentsMargins(24, 24, 24, 24);
    steps->addWidget(m_steps);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    const QString webHost = parts.api.webUrl().host();
    auto* privacy = new PrivacyStep;
    auto* accessibility = new AccessibilityStep(parts.accessibility, parts.scheduler, parts.browsers);
    auto* apps = new AppsStep(parts.settings);
    auto* done = new DoneStep(webPages::typed(webPages::time(parts.api.webUrl())));
    // In the order of the steps.
    m_steps->addWidget(new SignInStep(*m_flow, parts.keychain.get(Keychain::Key::email).value_or(QString()), webHost));
    m_steps->addWidget(privacy);
    m_steps->addWidget(accessibility);
    m_steps->addWidget(apps);
    m_steps->addWidget(done);

    connect(privacy, &PrivacyStep::next, m_flow, &OnboardingController::next);
    connect(accessibility, &AccessibilityStep::next, m_flow, &OnboardingController::next);
    connect(apps, &AppsStep::next, m_flow, &OnboardingController::next);
    connect(done, &DoneStep::startTracking, m_flow, &OnboardingController::startTracking);
    connect(m_flow, &OnboardingController::stepChanged, this, &OnboardingWindow::showStep);
    connect(m_flow, &OnboardingController::finished, this, &QWidget::close);
    showStep();
}

QWidget* OnboardingWindow::currentStep() const
{
    return m_steps->currentWidget();
}

void OnboardingWindow::showEvent(QShowEvent* event)
{
    m_flow->resume();
    QWidget::showEvent(event);
}

void OnboardingWindow::showStep()
{
    const int index = int(m_flow->step());
    m_steps->setCurrentIndex(index);
    m_capsules->setReached(index);
}

} // namespace daxo::ui
