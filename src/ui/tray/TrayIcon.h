#pragma once

#include "app/AppState.h"

#include <QObject>
#include <QRect>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace daxo::ui {

// The bundled tray icon ("daxo-tracking" …) for one of the tray symbol names.
QString trayIconName(const QString& symbol);

// The icon in the system tray and its context menu. It only reports what the
// user did; several tray hosts show only the menu and never deliver a click,
// so the menu mirrors the panel's actions.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool isTrayAvailable();
    void show();
    void setState(const QString& symbol, const QString& statusLine, bool paused);
    // Where the icon is on the screen, when the tray tells.
    std::optional<QRect> geometry() const;
    QString toolTip() const;

Q_SIGNALS:
    void clicked();
    void showPanelRequested();
    void pauseRequested(daxo::PauseChoice choice);
    void resumeRequested();
    void openTimeRequested();
    void weekRequested();
    void settingsRequested();
    void updateCheckRequested();
    void quitRequested();

private:
    void buildMenu(bool paused);

    QSystemTrayIcon* m_icon;
    QMenu* m_menu;
    QString m_symbol;
    std::optional<bool> m_menuPaused;
};

} // namespace daxo::ui
