#include "ui/onboarding/AccessibilityStep.h"

#include "capture/AccessibilityStatus.h"
#include "capture/BrowserSetup.h"
#include "common/Scheduler.h"
#include "ui/AccessibilityHelp.h"
#include "ui/Widgets.h"
#include "ui/onboarding/StepPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

AccessibilityStep::AccessibilityStep(AccessibilitySupport& support, Scheduler& scheduler, BrowserSetup* browsers,
                                     QWidget* parent)
    : QWidget(parent), m_support(support), m_poll(scheduler.createTimer()), m_browsers(browsers)
{
    auto* column = stepColumn(this, accessibilityTitle());
    column->addWidget(textLabel(accessibilityExplanation(), TextStyle::body, Tone::secondary, this));
    column->addWidget(textLabel(accessibilityInstruction(), TextStyle::callout, Tone::normal, this));

    m_advice = textLabel(QString(), TextStyle::callout, Tone::normal, this);
    column->addWidget(m_advice);
    m_grant = pushButton(QString(), false, this);
    column->addWidget(m_grant, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    auto* turnOn = pushButton(tr("Turn on accessibility"), true, this);
    m_stateIcon = new QLabel(this);
    m_state = new QLabel(this);
    row->addWidget(turnOn);
    row->addSpacing(8);
    row->addWidget(m_stateIcon);
    row->addWidget(m_state);
    row->addStretch(1);
    column->addLayout(row);
    m_note = textLabel(QString(), TextStyle::caption, Tone::secondary, this);
    m_note->hide();
    column->addWidget(m_note);
    if (m_browsers && !m_browsers->installed().isEmpty()) {
        column->addWidget(textLabel(tr("Chromium-based browsers show their pages only when started with "
                                       "--force-renderer-accessibility. Until then DAXO does not sample "
                                       "their windows: without the address it cannot leave out private "
                                       "and sensitive sites."),
                                    TextStyle::caption, Tone::secondary, this));
        auto* setUp = pushButton(tr("Set up Chromium-based browsers"), false, this);
        column->addWidget(setUp, 0, Qt::AlignLeft);
        m_browserNote = textLabel(QString(), TextStyle::caption, Tone::normal, this);
        m_browserNote->hide();
        column->addWidget(m_browserNote);
        connect(setUp, &QPushButton::clicked, this, &AccessibilityStep::setUpBrowsers);
    }
    column->addStretch(1);

    auto* bottom = new QHBoxLayout;
    auto* skip = pushButton(tr("Skip for now"), false, this);
    skip->setFlat(true);
    setTone(skip, Tone::secondary);
    m_continue = pushButton(tr("Continue"), true, this);
    bottom->addWidget(skip);
    bottom->addStretch(1);
    bottom->addWidget(m_continue);
    column->addLayout(bottom);

    connect(turnOn, &QPushButton::clicked, this, &AccessibilityStep::turnOn);
    connect(m_grant, &QPushButton::clicked, this, &AccessibilityStep::grantWindows);
    connect(skip, &QPushButton::clicked, this, &AccessibilityStep::next);
    connect(m_continue, &QPushButton::clicked, this, &AccessibilityStep::next);
    connect(&m_support, &AccessibilitySupport::changed, this, &AccessibilityStep::check);
    connect(m_poll.get(), &Timer::timeout, this, &AccessibilityStep::check);
    showState(m_support.isGranted());
    showAdvice();
}

AccessibilityStep::~AccessibilityStep() = default;

void AccessibilityStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    check();
    // Launchers that never announce the switch exist: look again every second.
    m_poll->start(pollSeconds, true);
}

void AccessibilityStep::hideEvent(QHideEvent* event)
{
    m_poll->stop();
    QWidget::hideEvent(event);
}

void AccessibilityStep::turnOn()
{
    const bool on = m_support.setEnabled(true);
    showText(m_note, on ? tr("Accessibility is on. Restart your browsers so that they offer page addresses.")
                        : tr("The desktop did not turn accessibility on. Turn it on in your desktop's "
                             "accessibility settings, then restart your browsers."));
    check();
}

void AccessibilityStep::grantWindows()
{
    if (!m_support.grantWindows()) {
        showText(m_note, tr("The desktop did not allow it. Try again from its own settings."));
    }
    check();
}

void AccessibilityStep::setUpBrowsers()
{
    QStringList notes;
    for (const QString& entry : m_browsers->installed())
        notes.append(m_browsers->setUp(entry) ? BrowserSetup::afterSetUp(entry, entry) : m_browsers->lastError());
    showText(m_browserNote, notes.join(QLatin1Char('\n')));
}

void AccessibilityStep::check()
{
    const bool granted = m_support.isGranted();
    if (granted != m_granted)
        showState(granted);
    showAdvice();
}

void AccessibilityStep::showAdvice()
{
    const std::optional<AccessAdvice> advice = m_support.windowAdvice();
    showText(m_advice, advice ? advice->text : QString());
    showText(m_grant, advice ? advice->action : QString());
}

void AccessibilityStep::showState(bool granted)
{
    m_granted = granted;
    showText(m_state, granted ? tr("Granted") : tr("Waiting for permission…"));
    setTone(m_state, granted ? Tone::normal : Tone::secondary);
    m_stateIcon->setPixmap(
        symbol(granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("clock")).pixmap(16, 16));
    m_continue->setEnabled(granted);
}

} // namespace daxo::ui
