#pragma once

#include <QTabWidget>

namespace daxo {

class APIClient;
class AppState;
class Keychain;
class Pipeline;
class RulesService;
class RunningApplicationsSource;
class SettingsModel;
class Store;
class SyncService;
class Uploader;

namespace ui {

class Confirmation;
class ExportLocation;
class WindowManager;

// What the settings tabs work with, handed in by the program.
struct SettingsParts {
    AppState& state;
    SettingsModel& settings;
    Store& store;
    APIClient& api;
    Keychain& keychain;
    Pipeline& pipeline;
    RulesService& rules;
    Uploader& uploader;
    SyncService& sync;
    WindowManager& windows;
    // The desktop's applications, for the Tracked apps tab.
    RunningApplicationsSource& running;
    // Asks before deleting everything; explains what to turn on.
    Confirmation& confirmation;
    // Where the user's data is exported.
    ExportLocation& exportLocation;
};

// "DAXO Settings": five tabs over the application's state.
class SettingsWindow : public QTabWidget {
    Q_OBJECT
public:
    static QString title();
    static constexpr QSize size{620, 520};

    explicit SettingsWindow(const SettingsParts& parts, QWidget* parent = nullptr);
};

} // namespace ui
} // namespace daxo
