#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace daxo::ui {

// The application's windows besides the panel, one per identifier, made on
// demand. Asking for an open window brings it to the front instead of making a
// second; a closed window is forgotten, so the next request starts afresh.
// The widgets come from factories registered by the program. Main thread only.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    // Identifiers, titles and sizes of the application's windows.
    static inline const QString onboarding = QStringLiteral("onboarding");
    static inline const QString settings = QStringLiteral("settings");
    static inline const QString week = QStringLiteral("week");

    using QObject::QObject;
    ~WindowManager() override;

    // `make` builds the window's content; it becomes a top-level window with
    // `title`, of `size` where the screen has room for it, else as large as
    // the screen allows, resizable, deleted when it closes.
    void registerWindow(const QString& id, const QString& title, const QSize& size, Factory make);
    bool isRegistered(const QString& id) const { return m_kinds.contains(id); }

    // Opens or raises the window; nullptr when no factory is registered.
    QWidget* show(const QString& id);
    // The open window, or nullptr.
    QWidget* window(const QString& id) const;
    // Closes the window the ordinary way, if it is open.
    void close(const QString& id);

Q_SIGNALS:
    void windowOpened(const QString& id);

private:
    struct Kind {
        QString title;
        QSize size;
        Factory make;
    };
    QHash<QString, Kind> m_kinds;
    QHash<QString, QPointer<QWidget>> m_windows;
};

} // namespace daxo::ui
