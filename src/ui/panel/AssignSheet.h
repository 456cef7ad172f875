#pragma once

#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"

#include <QDialog>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace daxo::ui {

// What the sheet shows for one group of unmatched work.
struct AssignContent {
    QString appName;
    double seconds = 0;
    std::optional<QString> detail;
    MatcherRule::Kind ruleKind = MatcherRule::Kind::App;
    QString rulePattern;
    QList<VocabProject> projects; // in vocabulary order
    bool operator==(const AssignContent&) const = default;
};

// The projects whose name contains `query`, ignoring case under `locale`, in
// the given order; all of them for an empty query.
QList<VocabProject> filterProjects(const QList<VocabProject>& projects, const QString& query,
                                   const QLocale& locale = QLocale());
// "DAXO will remember: path prefix “/Projects/Villa” → the project you pick."
QString rulePreview(MatcherRule::Kind kind, const QString& pattern);

// What a rule of this kind and pattern will take for the chosen project from
// now on: "All pages on example.org", "The file site notes.pdf", "All of
// Inkscape" (an application's rule names it as the user knows it).
QString ruleClaim(MatcherRule::Kind kind, const QString& pattern, const QString& appName);

// Assigns a group of unmatched work to a project, or marks it never to be
// matched. Modal to the panel. A choice disables everything but Cancel, shows
// that it is under way and is announced by chosen(); the owner closes the
// sheet with accept() once the assignment is done. Cancel and Escape close it
// at any time; after a choice the assignment still goes ahead. Return in the
// search field picks the highlighted project, or the only one shown; no
// button is a default, so Return never ignores the work.
class AssignSheet : public QDialog {
    Q_OBJECT
public:
    explicit AssignSheet(AssignContent content, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    // The uuids of the rows shown, in order.
    QStringList shownProjects() const;
    void setQuery(const QString& query);

Q_SIGNALS:
    // A project's uuid, or absent for "Ignore this".
    void chosen(const std::optional<QString>& folderUuid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refilter();
    void chooseFromSearch();
    void choose(const std::optional<QString>& folderUuid);

    AssignContent m_content;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_busy = false;
};

} // namespace daxo::ui
