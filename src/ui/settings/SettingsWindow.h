#pragma once

#include <QTabWidget>

namespace daxo {

class AppState;
class RunningApplicationsSource;

namespace ui {

class Confirmation;
class ExportLocation;
class WindowManager;

// "DAXO Settings": five tabs over the application's state.
class SettingsWindow : public QTabWidget {
    Q_OBJECT
public:
    static QString title();
    static constexpr QSize size{620, 520};

    SettingsWindow(AppState& state, WindowManager& windows, RunningApplicationsSource& running,
                   Confirmation& confirmation, ExportLocation& exportLocation, QWidget* parent = nullptr);
};

} // namespace ui
} // namespace daxo
