#include "ui/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace daxo::ui {

namespace {

// Room left around a window for the window manager's title bar and frame.
constexpr QSize frameAllowance{16, 48};

void bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

WindowManager::~WindowManager()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        delete window.data();
}

void WindowManager::registerWindow(const QString& id, const QString& title, const QSize& size, Factory make)
{
    m_kinds.insert(id, Kind{title, size, std::move(make)});
}

QWidget* WindowManager::window(const QString& id) const
{
    QWidget* open = m_windows.value(id).data();
    // A closed window may await its deletion; it no longer counts.
    return open && open->isVisible() ? open : nullptr;
}

QWidget* WindowManager::show(const QString& id)
{
    if (QWidget* open = window(id)) {
        bringToFront(open);
        return open;
    }
    const auto kind = m_kinds.constFind(id);
    if (kind == m_kinds.constEnd())
        return nullptr;

    QWidget* created = kind->make();
    created->setParent(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                    | Qt::WindowMinimizeButtonHint);
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->setWindowTitle(kind->title);
    // The size asked for where it fits; on a small or scaled screen the
    // window fits the screen instead and can be made larger.
    QSize room = kind->size;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        room = screen->availableGeometry().size() - frameAllowance;
    created->setMinimumSize(created->minimumSize().boundedTo(room));
    created->resize(kind->size.boundedTo(room));
    if (screen)
        created->move(screen->availableGeometry().center() - created->rect().center());
    m_windows.insert(id, created);
    bringToFront(created);
    Q_EMIT windowOpened(id);
    return created;
}

void WindowManager::close(const QString& id)
{
    if (QWidget* open = window(id))
        open->close();
}

} // namespace daxo::ui
