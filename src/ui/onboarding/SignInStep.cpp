/*
 * Builds the sign-in step in two phases: an email field with Send code, then a code row with
 * Verify and a way back. The controller holds the state. send and verify pass the field texts to
 * it. Its busy, sent and error signals, like any edit to either field, run refresh, which works
 * out every widget's visibility and enablement from that state.
 */
#include "ui/onboarding/SignInStep.h"

#include "ui/Widgets.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/StepPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

// Codes shorter than this cannot be right.
constexpr int shortestCode = 4;

QLineEdit* field(const QString& name, const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(name);
    return edit;
}

} // namespace

SignInStep::SignInStep(OnboardingController& flow, const QString& email, const QString& webHost,
                       QWidget* parent)
    : QWidget(parent), m_flow(flow)
{
    auto* column = stepColumn(this, tr("Sign in to DAXO"));
    column->addWidget(textLabel(tr("Use the email you sign in to %1 with. We'll send a one-time code.")
                                    .arg(webHost),
                                TextStyle::body, Tone::secondary, this));

    m_email = field(tr("Email"), QStringLiteral("you@henderson-studio.com"), this);
    m_email->setText(email);
    column->addWidget(m_email);

    m_send = pushButton(tr("Send code"), true, this);
    column->addWidget(m_send, 0, Qt::AlignLeft);

    // The code field and its buttons share one container, so refresh can show or hide them
    // together.
    m_codeRow = new QWidget(this);
    auto* codeColumn = new QVBoxLayout(m_codeRow);
    codeColumn->setContentsMargins(0, 0, 0, 0);
    codeColumn->setSpacing(14);
    m_code = field(tr("6-digit code"), tr("6-digit code"), m_codeRow);
    codeColumn->addWidget(m_code);
    auto* buttons = new QHBoxLayout;
    m_verify = pushButton(tr("Verify"), true, m_codeRow);
    m_differentEmail = pushButton(tr("Use a different email"), false, m_codeRow);
    m_differentEmail->setFlat(true);
    setTone(m_differentEmail, Tone::secondary);
    buttons->addWidget(m_verify);
    buttons->addWidget(m_differentEmail);
    buttons->addStretch(1);
    codeColumn->addLayout(buttons);
    column->addWidget(m_codeRow);

    m_busy = new QProgressBar(this);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumSize(120, 8);
    m_busy->setAccessibleName(tr("Working"));
    column->addWidget(m_busy);

    m_error = textLabel(QString(), TextStyle::caption, Tone::error, this);
    column->addWidget(m_error);
    column->addStretch(1);

    connect(m_email, &QLineEdit::textChanged, this, &SignInStep::refresh);
    connect(m_code, &QLineEdit::textChanged, this, &SignInStep::refresh);
    // Return sends only before a code has gone out.
    connect(m_email, &QLineEdit::returnPressed, this, [this] {
        if (!m_flow.isSent())
            send();
    });
    connect(m_code, &QLineEdit::returnPressed, this, &SignInStep::verify);
    connect(m_send, &QPushButton::clicked, this, &SignInStep::send);
    connect(m_verify, &QPushButton::clicked, this, &SignInStep::verify);
    // Going back to the email also empties the code field, so Verify stays disabled until a new
    // code is typed.
    connect(m_differentEmail, &QPushButton::clicked, this, [this] {
        m_flow.useDifferentEmail();
        m_code->clear();
    });
    connect(&m_flow, &OnboardingController::busyChanged, this, &SignInStep::refresh);
    connect(&m_flow, &OnboardingController::sentChanged, this, &SignInStep::refresh);
    connect(&m_flow, &OnboardingController::errorChanged, this, &SignInStep::refresh);
    // Sets the first state before any signal arrives.
    refresh();
}

void SignInStep::send()
{
    m_flow.send(m_email->text());
}

void SignInStep::verify()
{
    m_flow.verify(m_email->text(), m_code->text());
}

void SignInStep::refresh()
{
    const bool sent = m_flow.isSent();
    const bool busy = m_flow.isBusy();
    m_email->setEnabled(!sent);
    m_send->setVisible(!sent);
    // Send needs an '@' in the address and no request under way.
    m_send->setEnabled(m_email->text().contains(u'@') && !busy);
    m_codeRow->setVisible(sent);
    // Verify needs at least four characters: "123" keeps it off, and "1234" turns it on while
    // nothing is busy.
    m_verify->setEnabled(m_code->text().size() >= shortestCode && !busy);
    m_busy->setVisible(busy);
    showText(m_error, m_flow.error());
    // Focus moves to the code field once a code is sent, but only while the step is shown and the
    // field does not already have focus.
    if (sent && !m_code->hasFocus() && isVisible())
        m_code->setFocus();
}

} // namespace daxo::ui
