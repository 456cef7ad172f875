/*
 * Owns the system tray icon and its context menu, and turns clicks and menu choices into signals.
 * setState swaps the icon only when the symbol changes, always updates the tooltip, and rebuilds
 * the menu only when the paused state differs from the one it was built for.
 */
#include "ui/tray/TrayIcon.h"

#include "ui/Widgets.h"

#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace daxo::ui {

QString trayIconName(const QString& symbol)
{
    // Any symbol not listed falls back to the idle drawing.
    static const QHash<QString, QString> names{
        {QStringLiteral("clock.badge.questionmark"), QStringLiteral("daxo-signed-out")},
        {QStringLiteral("pause.circle"), QStringLiteral("daxo-paused")},
        {QStringLiteral("clock.badge.checkmark"), QStringLiteral("daxo-tracking")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("daxo-attention")},
        {QStringLiteral("clock"), QStringLiteral("daxo-idle")},
    };
    return names.value(symbol, QStringLiteral("daxo-idle"));
}

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_menu(new QMenu)
{
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a single click or a double-click becomes clicked(); a context request is left to
        // the menu, and a middle click is ignored.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT clicked();
    });
    // The menu starts in the running form, so a first setState with paused false does not rebuild
    // it.
    buildMenu(false);
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

bool TrayIcon::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show()
{
    m_icon->show();
}

void TrayIcon::setState(const QString& symbol, const QString& statusLine, bool paused)
{
    // The icon file is loaded only when the symbol differs from the last one set.
    if (symbol != m_symbol) {
        m_symbol = symbol;
        const QString name = trayIconName(symbol);
        // The bundled drawing; the installed theme icon is the same file.
        m_icon->setIcon(QIcon(QStringLiteral(":/icons/tray/%1.svg").arg(name)));
    }
    m_icon->setToolTip(unmarkedText(QStringLiteral("DAXO: ") + statusLine));
    if (m_menuPaused != paused)
        buildMenu(paused);
}

std::optional<QRect> TrayIcon::geometry() const
{
    const QRect rect = m_icon->geometry();
    // An invalid or empty rectangle becomes nullopt, so the caller can fall back on the pointer,
    // as PanelPlacement::position does.
    if (!rect.isValid() || rect.isEmpty())
        return std::nullopt;
    return rect;
}

QString TrayIcon::toolTip() const
{
    return m_icon->toolTip();
}

void TrayIcon::buildMenu(bool paused)
{
    m_menuPaused = paused;
    m_menu->clear();
    m_menu->addAction(tr("Show DAXO"), this, &TrayIcon::showPanelRequested);
    if (paused) {
        m_menu->addAction(tr("Resume tracking"), this, &TrayIcon::resumeRequested);
    } else {
        QMenu* pause = m_menu->addMenu(tr("Pause"));
        // QT_TR_NOOP only marks the titles for translation; tr(title) below translates them when
        // the menu is built.
        const std::pair<const char*, PauseChoice> choices[] = {
            {QT_TR_NOOP("For 1 hour"), PauseChoice::oneHour},
            {QT_TR_NOOP("For the rest of today"), PauseChoice::restOfToday},
            {QT_TR_NOOP("Until I turn it on"), PauseChoice::untilResumed},
        };
        for (const auto& [title, choice] : choices)
            pause->addAction(tr(title), this, [this, choice = choice] { Q_EMIT pauseRequested(choice); });
    }
    m_menu->addSeparator();
    m_menu->addAction(tr("This week"), this, &TrayIcon::weekRequested);
    m_menu->addAction(tr("Open DAXO › Time"), this, &TrayIcon::openTimeRequested);
    m_menu->addAction(tr("Settings…"), this, &TrayIcon::settingsRequested);
    m_menu->addAction(tr("Check for Updates…"), this, &TrayIcon::updateCheckRequested);
    m_menu->addSeparator();
    m_menu->addAction(tr("Quit DAXO"), this, &TrayIcon::quitRequested);
}

} // namespace daxo::ui
