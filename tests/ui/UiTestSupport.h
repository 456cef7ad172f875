#pragma once

#include "backend/Keychain.h"
#include "capture/PlatformReads.h"
#include "common/Clock.h"
#include "storage/SettingsModel.h"
#include "ui/Confirmation.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

namespace daxo::test {

// Settings in a file of their own, with a login entry under the same folder.
struct TempSettings {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<SettingsModel> model =
        std::make_unique<SettingsModel>(dir.filePath(QStringLiteral("settings.ini")), loginItem(), clock);

    QString loginEntryPath() const { return dir.filePath(QStringLiteral("autostart/daxo-activity.desktop")); }
    LoginItem loginItem() const { return LoginItem(loginEntryPath(), QStringLiteral("/usr/bin/daxo-activity")); }
};

// Running applications as a test lists them.
class FakeRunning : public RunningApplicationsSource {
public:
    std::vector<FrontApplication> apps;
    std::vector<FrontApplication> runningApplications() override { return apps; }
};

// Answers questions and takes notices in place of the user, and records them.
class ScriptedConfirmation : public ui::Confirmation {
public:
    struct Notice {
        QString title;
        QString message;
        QString details;
        QString action;
    };
    bool answer = false; // to questions and to the actions notices offer
    int asked = 0;
    QList<Notice> notices;

    bool confirmDestructive(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++asked;
        return answer;
    }
    bool inform(QWidget*, const QString& title, const QString& message, const QString& details,
                const QString& action) override
    {
        notices.append({title, message, details, action});
        return answer && !action.isEmpty();
    }
};

// A keychain in memory.
inline std::unique_ptr<Keychain> memoryKeychain()
{
    return std::make_unique<Keychain>(std::make_unique<MemoryKeychainBackend>());
}

// The visible child of `root` whose accessible name is `name`, as users and
// screen readers find it; nullptr when there is none.
template <typename W = QWidget>
W* findNamed(const QWidget* root, const QString& name)
{
    for (W* w : root->findChildren<W*>())
        if (w->accessibleName() == name && w->isVisibleTo(root->window()))
            return w;
    return nullptr;
}

inline QAbstractButton* button(const QWidget* root, const QString& name)
{
    return findNamed<QAbstractButton>(root, name);
}

// Every text a user reads in `widget`: labels, buttons and group titles.
inline QStringList texts(const QWidget& widget)
{
    QStringList all;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        all.append(label->text());
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        all.append(button->text());
    for (const QGroupBox* box : widget.findChildren<QGroupBox*>())
        all.append(box->title());
    return all;
}

} // namespace daxo::test
