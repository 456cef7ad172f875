#pragma once

#include <QWidget>

namespace daxo::ui {

// What is collected and what never is.
class PrivacyStep : public QWidget {
    Q_OBJECT
public:
    explicit PrivacyStep(QWidget* parent = nullptr);

Q_SIGNALS:
    void next();
};

} // namespace daxo::ui
