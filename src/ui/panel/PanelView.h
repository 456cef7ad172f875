#pragma once

#include "app/AppState.h"
#include "ui/panel/PanelContent.h"

#include <QWidget>

class QMenu;
class QVBoxLayout;

namespace daxo::ui {

// The panel's content: header, body and actions, rebuilt from a PanelContent
// whenever it changes. Actions are announced as signals.
class PanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 340;

    explicit PanelView(QWidget* parent = nullptr);

    void setContent(const PanelContent& content);
    const PanelContent& content() const { return m_content; }

Q_SIGNALS:
    void finishSetupRequested();
    void accessibilityHelpRequested();
    // The user's copy of the browser's entry, with the flag: write, remove.
    void browserSetupRequested(const QString& entry);
    void browserUndoRequested(const QString& entry);
    void assignRequested(const QString& groupKey);
    void pauseRequested(daxo::PauseChoice choice);
    void resumeRequested();
    void openTimeRequested();
    void weekRequested();
    void settingsRequested();
    void updateCheckRequested();
    void quitRequested();

private:
    void rebuild();
    QWidget* header();
    QWidget* setupPrompt();
    QWidget* accessibilityPrompt();
    QWidget* browserPrompt(const BrowserPromptContent& browser);
    QWidget* revokedPrompt();
    QWidget* today();
    QWidget* unattributed();
    QWidget* actions();

    PanelContent m_content;
    bool m_built = false;
    QVBoxLayout* m_layout;
    QMenu* m_pauseMenu;
};

} // namespace daxo::ui
