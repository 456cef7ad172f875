#include "app/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace daxo {

namespace {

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
    created->setFixedSize(kind->size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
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

} // namespace daxo
