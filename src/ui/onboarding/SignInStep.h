#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace daxo::ui {

class OnboardingController;

// E-mail, then the one-time code.
class SignInStep : public QWidget {
    Q_OBJECT
public:
    // `email`: the address to start with; `webHost`: the web site's host name.
    SignInStep(OnboardingController& flow, const QString& email, const QString& webHost,
               QWidget* parent = nullptr);

    QLineEdit* emailField() const { return m_email; }
    QLineEdit* codeField() const { return m_code; }

private:
    void send();
    void verify();
    void refresh();

    OnboardingController& m_flow;
    QLineEdit* m_email;
    QPushButton* m_send;
    QWidget* m_codeRow;
    QLineEdit* m_code;
    QPushButton* m_verify;
    QPushButton* m_differentEmail;
    QProgressBar* m_busy;
    QLabel* m_error;
};

} // namespace daxo::ui
