#pragma once

#include <QWidget>

class QCheckBox;

namespace daxo::ui {

// The last word, and the button that starts tracking.
class DoneStep : public QWidget {
    Q_OBJECT
public:
    explicit DoneStep(const QString& webHost, QWidget* parent = nullptr);

    QCheckBox* launchSwitch() const { return m_launch; }

Q_SIGNALS:
    void startTracking(bool launchAtLogin);

private:
    QCheckBox* m_launch;
};

} // namespace daxo::ui
