#pragma once

#include <QWidget>

class QCheckBox;

namespace daxo::ui {

// The last word, and the button that starts tracking.
class DoneStep : public QWidget {
    Q_OBJECT
public:
    // `timePage`: where hours are reviewed, as the user would type it.
    explicit DoneStep(const QString& timePage, QWidget* parent = nullptr);

    QCheckBox* launchSwitch() const { return m_launch; }

Q_SIGNALS:
    void startTracking(bool launchAtLogin);

private:
    QCheckBox* m_launch;
};

} // namespace daxo::ui
