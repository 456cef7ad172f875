#pragma once

#include "app/AppState.h"
#include "ui/panel/PanelContent.h"

#include <QWidget>
#include <optional>

class QMenu;
class QScrollArea;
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
    // The panel's height at most: the list of the day scrolls within what
    // the header and the actions leave.
    void setHeightLimit(int pixels);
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
    void updateDownloadRequested();
    void quitRequested();

private:
    // The keyboard focus, kept across a rebuild.
    struct FocusSpot {
        QString identity;
        int index = -1;
    };

    void rebuild();
    QWidget* body();
    void fitList();
    std::optional<FocusSpot> focusSpot() const;
    void restoreFocus(const FocusSpot& spot);
    QWidget* header();
    QWidget* setupPrompt();
    QWidget* accessibilityPrompt();
    QWidget* browserPrompt(const BrowserPromptContent& browser);
    QWidget* revokedPrompt();
    QWidget* updateRow(const UpdateRowContent& update);
    QWidget* today();
    QWidget* unattributed();
    QWidget* actions();

    PanelContent m_content;
    // Every unattributed group is listed, not only the first few.
    bool m_allUnattributed = false;
    bool m_built = false;
    int m_heightLimit = QWIDGETSIZE_MAX;
    QVBoxLayout* m_layout;
    QScrollArea* m_list;
    QMenu* m_pauseMenu;
};

} // namespace daxo::ui
