#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <optional>

namespace daxo::ui {

class PanelView;

// The window around the panel: a frameless popup next to the tray icon that
// closes when it loses focus or on Escape, or a small ordinary window where
// no tray shows the icon (closing it keeps the application running).
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit PanelWindow(QWidget* parent = nullptr);

    PanelView* view() const { return m_view; }
    bool isPopup() const { return m_popup; }

    // Opens as a popup by the icon, or near the pointer without its geometry.
    void showAsPopup(const std::optional<QRect>& icon);
    void showAsWindow();
    // Asked for from outside (a second start), where the pointer may be
    // anywhere: a popup under the icon when the tray tells where it is, else
    // the window.
    void showByIcon(const std::optional<QRect>& icon);
    // A click on the icon: opens the popup, or closes it when open. A click
    // that itself just closed the popup (by taking its focus) does not reopen it.
    void toggle(const std::optional<QRect>& icon);

Q_SIGNALS:
    // Sent before the panel is sized and shown: a hidden panel is not kept up
    // to date, so its owner fills it in now.
    void aboutToShow();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setMode(bool popup);
    void present();
    // Fits the popup to the screen of its icon (or pointer) and puts it there.
    void place();
    void hideUnlessOwnWindowActive();

    PanelView* m_view;
    bool m_popup = true;
    std::optional<QRect> m_icon;
    QPoint m_pointer;
    QElapsedTimer m_sinceHidden;
};

} // namespace daxo::ui
