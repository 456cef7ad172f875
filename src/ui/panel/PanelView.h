#pragma once

#include "app/AppState.h"
#include "ui/panel/PanelContent.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace daxo::ui {

class TimelineStrip;
enum class TextStyle;
enum class Tone;

// The panel's content: header, body and actions, rebuilt from a PanelContent
// whenever it changes, or, when only the texts that change by the minute do
// (hours, times, the status line), updated in place. Actions are announced as
// signals.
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

    // Where a label's text comes from, for labels updated in place.
    using TextOf = std::function<QString(const PanelContent&)>;
    struct ChangingText {
        QLabel* label;
        TextOf text;
        std::optional<int> elideWidth; // elided at the right; absent: shown whole
        QWidget* describes;            // a control the text describes, or null
    };

    void rebuild();
    void retext();
    QLabel* changingLine(TextOf text, TextStyle style, Tone tone, int maxWidth, QWidget* describes = nullptr);
    QLabel* changingLabel(TextOf text, TextStyle style, Tone tone);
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
    QList<ChangingText> m_changing;
    TimelineStrip* m_timeline = nullptr;
    // Every unattributed group is listed, not only the first few.
    bool m_allUnattributed = false;
    bool m_built = false;
    int m_heightLimit = QWIDGETSIZE_MAX;
    QVBoxLayout* m_layout;
    QScrollArea* m_list;
    QMenu* m_pauseMenu;
};

} // namespace daxo::ui
