#include "ui/panel/PanelWindow.h"

#include "ui/panel/PanelView.h"
#include "ui/tray/PanelPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

// A click on the icon that took the popup's focus arrives this soon after.
constexpr qint64 reopenDebounceMs = 300;
// Room left for the window manager's title bar and frame.
constexpr int titleBarAllowance = 48;

QScreen* screenAt(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

PanelWindow::PanelWindow(QWidget* parent) : QWidget(parent), m_view(new PanelView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(QStringLiteral("DAXO"));
    setAccessibleName(QStringLiteral("DAXO"));
    setMode(true);
}

void PanelWindow::setMode(bool popup)
{
    if (m_popup == popup && windowFlags().testFlag(popup ? Qt::FramelessWindowHint : Qt::Window))
        return;
    m_popup = popup;
    const bool visible = isVisible();
    if (popup)
        // Past the window manager, as menus are: it maps the popup at once
        // instead of taking it in and framing it again at every opening,
        // which cost most of the time to open.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    else
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (visible)
        show();
}

void PanelWindow::showAsPopup(const std::optional<QRect>& icon)
{
    Q_EMIT aboutToShow();
    setMode(true);
    m_icon = icon;
    // Asking the display server where the pointer is waits for its answer;
    // only a panel without an icon goes there.
    if (!icon)
        m_pointer = QCursor::pos();
    place();
    present();
}

void PanelWindow::showAsWindow()
{
    Q_EMIT aboutToShow();
    setMode(false);
    const QScreen* screen = isVisible() ? this->screen() : screenAt(QCursor::pos());
    if (screen)
        m_view->setHeightLimit(screen->availableGeometry().height() - titleBarAllowance);
    adjustSize();
    present();
}

void PanelWindow::showByIcon(const std::optional<QRect>& icon)
{
    if (icon)
        showAsPopup(icon);
    else
        showAsWindow();
}

void PanelWindow::place()
{
    const QScreen* screen = screenAt(m_icon ? m_icon->center() : m_pointer);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    m_view->setHeightLimit(area.height());
    adjustSize();
    // The popup has no frame: its own geometry, as move() would offset it by
    // the frame it had as a window.
    setGeometry(QRect(PanelPlacement::position(area, m_icon, m_pointer, size()), size()));
}

void PanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A panel that grew while open still lies on the screen.
    if (m_popup && isVisible())
        place();
}

void PanelWindow::toggle(const std::optional<QRect>& icon)
{
    if (isVisible()) {
        hide();
        return;
    }
    if (m_sinceHidden.isValid() && m_sinceHidden.elapsed() < reopenDebounceMs)
        return;
    showAsPopup(icon);
}

void PanelWindow::present()
{
    show();
    raise();
    activateWindow();
}

void PanelWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && m_popup && !isActiveWindow())
        // The newly active window is known only once the change settled.
        QTimer::singleShot(0, this, &PanelWindow::hideUnlessOwnWindowActive);
}

void PanelWindow::hideUnlessOwnWindowActive()
{
    if (!m_popup || !isVisible() || isActiveWindow())
        return;
    // The assign sheet and the pause menu belong to the panel: it stays open.
    for (QWidget* active = QApplication::activeWindow(); active; active = active->parentWidget())
        if (active == this)
            return;
    if (QApplication::activePopupWidget())
        return;
    hide();
}

void PanelWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_sinceHidden.start();
}

} // namespace daxo::ui
