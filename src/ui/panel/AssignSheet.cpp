/*
 * Provides the dialog that assigns a group of unmatched work to a project or marks it ignored,
 * with helpers that filter projects and word the rule. Typing in the search field runs refilter,
 * which rebuilds the list from filterProjects. A click, an activation, Return in the search field
 * or Ignore all end in choose, which locks the sheet once and emits chosen. Arrow keys reach the
 * list through an event filter on the search field, and no button is a default, so Return never
 * presses a button.
 */
#include "ui/panel/AssignSheet.h"

#include "pipeline/Format.h"
#include "ui/Widgets.h"
#include "ui/panel/PanelParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace daxo::ui {

namespace {

// Each list item carries its project's uuid under this role, and choose reads it back from here.
constexpr int uuidRole = Qt::UserRole;

// The project's name and, below it, its address when it has one.
QWidget* rowWidget(const VocabProject& project)
{
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(1);
    QLabel* name = textLabel(project.name);
    name->setWordWrap(false);
    layout->addWidget(name);
    if (project.propertyAddress && !project.propertyAddress->isEmpty()) {
        QLabel* address = textLabel(*project.propertyAddress, TextStyle::smallCaption, Tone::secondary);
        address->setWordWrap(false);
        layout->addWidget(address);
    }
    // The row lets mouse events through, so clicks reach the list and fire itemClicked.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

QList<VocabProject> filterProjects(const QList<VocabProject>& projects, const QString& query,
                                   const QLocale& locale)
{
    if (query.isEmpty())
        return projects;
    // Both sides are lowered under the same locale, so "villa" matches a project named "Villa
    // North".
    const QString needle = locale.toLower(query);
    QList<VocabProject> kept;
    for (const VocabProject& project : projects)
        if (locale.toLower(project.name).contains(needle))
            kept.append(project);
    return kept;
}

QString rulePreview(MatcherRule::Kind kind, const QString& pattern)
{
    switch (kind) {
    case MatcherRule::Kind::Document:
        return AssignSheet::tr("DAXO will remember: document “%1” → the project you pick.").arg(pattern);
    case MatcherRule::Kind::Domain:
        return AssignSheet::tr("DAXO will remember: domain “%1” → the project you pick.").arg(pattern);
    case MatcherRule::Kind::PathPrefix:
        return AssignSheet::tr("DAXO will remember: path prefix “%1” → the project you pick.").arg(pattern);
    case MatcherRule::Kind::App:
        // The App kind, like any value not listed, leaves the switch and takes the app wording
        // below.
        break;
    }
    return AssignSheet::tr("DAXO will remember: app “%1” → the project you pick.").arg(pattern);
}

QString ruleClaim(MatcherRule::Kind kind, const QString& pattern, const QString& appName)
{
    switch (kind) {
    case MatcherRule::Kind::Document:
        return AssignSheet::tr("The file %1").arg(pattern);
    case MatcherRule::Kind::Domain:
        return AssignSheet::tr("All pages on %1").arg(pattern);
    case MatcherRule::Kind::PathPrefix:
        return AssignSheet::tr("Every file under %1").arg(pattern);
    case MatcherRule::Kind::App:
        // An application's claim names the app by appName rather than by the rule's pattern.
        break;
    }
    return AssignSheet::tr("All of %1").arg(appName);
}

AssignSheet::AssignSheet(AssignContent content, QWidget* parent) : QDialog(parent), m_content(std::move(content))
{
    // Window modality blocks only the window the sheet belongs to, not the whole application.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Assign"));
    setFixedWidth(420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    layout->addWidget(headline(tr("Assign %1 in %2").arg(Format::duration(m_content.seconds), m_content.appName)));
    if (m_content.detail)
        layout->addWidget(textLabel(*m_content.detail, TextStyle::caption, Tone::secondary));
    // What the choice will claim, plainly: a rule for a whole application is
    // easy to make by mistake.
    QLabel* claim = textLabel(ruleClaim(m_content.ruleKind, m_content.rulePattern, m_content.appName),
                              TextStyle::callout);
    // The claim is set in bold so it stands apart from the preview below it.
    QFont bold = claim->font();
    bold.setBold(true);
    claim->setFont(bold);
    layout->addWidget(claim);
    layout->addWidget(textLabel(rulePreview(m_content.ruleKind, m_content.rulePattern), TextStyle::caption,
                                Tone::secondary));

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Search projects"));
    m_search->setAccessibleName(tr("Search projects"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setMinimumHeight(220);
    m_list->setAccessibleName(tr("Projects"));
    // Rows with and without an address differ in height, so item sizes are not uniform.
    m_list->setUniformItemSizes(false);
    layout->addWidget(m_list, 1);

    // The service may take up to a minute to take a rule; until then the
    // sheet says it is working rather than just greying out.
    auto* progressRow = new QHBoxLayout;
    m_progressText = textLabel(tr("Assigning…"), TextStyle::caption, Tone::secondary, this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(tr("Assigning"));
    progressRow->addWidget(m_progressText);
    progressRow->addWidget(m_progress, 1);
    layout->addLayout(progressRow);
    // The progress row stays hidden until choose shows it.
    m_progressText->hide();
    m_progress->hide();

    auto* buttons = new QHBoxLayout;
    auto* ignore = pushButton(tr("Ignore this"), false, this);
    ignore->setToolTip(tr("Never match this pattern to a project"));
    m_cancel = pushButton(tr("Cancel"), false, this);
    buttons->addWidget(ignore);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // A dialog presses its default button on Return wherever the focus is;
    // here that would ignore the user's work while they meant to search.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Clearing autoDefault stops a focused button from becoming the default, and clearing
        // default removes any default already set.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // The sheet filters the search field's keys itself; see eventFilter.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &AssignSheet::refilter);
    connect(m_search, &QLineEdit::returnPressed, this, &AssignSheet::chooseFromSearch);
    // Clicking and activating can both fire for one row; choose ignores every call after the
    // first.
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(item->data(uuidRole).toString()); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(item->data(uuidRole).toString()); });
    connect(ignore, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    connect(m_cancel, &QPushButton::clicked, this, &AssignSheet::reject);
    // Fills the list once before any text is typed, so every project shows.
    refilter();
    m_search->setFocus();
}

QStringList AssignSheet::shownProjects() const
{
    QStringList uuids;
    for (int row = 0; row < m_list->count(); ++row)
        uuids.append(m_list->item(row)->data(uuidRole).toString());
    return uuids;
}

void AssignSheet::setQuery(const QString& query)
{
    m_search->setText(query);
}

void AssignSheet::refilter()
{
    m_list->clear();
    // The list is rebuilt from scratch on each change, so the highlighted row is lost, and the
    // match uses the default locale.
    for (const VocabProject& project : filterProjects(m_content.projects, m_search->text())) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(uuidRole, project.uuid);
        item->setData(Qt::AccessibleTextRole, plainText(project.name));
        QWidget* row = rowWidget(project);
        // The item takes its height from the row widget, so names with an address get room for the
        // second line.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
}

bool AssignSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the search field move the highlight in the list, so the
    // keyboard alone can pick any project shown.
    if (watched == m_search && event->type() == QEvent::KeyPress && m_list->count() > 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int row = m_list->currentRow();
            // With no row highlighted, either key picks the first row; otherwise the highlight
            // moves by one and is clamped: with three rows, Down on row 2 stays on 2 and Up on row
            // 0 stays on 0.
            const int next = row < 0 ? 0 : row + (key == Qt::Key_Down ? 1 : -1);
            m_list->setCurrentRow(std::clamp(next, 0, m_list->count() - 1));
            // Consuming the key keeps the text cursor where it is.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AssignSheet::chooseFromSearch()
{
    // A single remaining row is taken even without a highlight; with several rows only the
    // highlighted one is taken, and nothing happens when none is highlighted.
    QListWidgetItem* item = m_list->count() == 1 ? m_list->item(0) : m_list->currentItem();
    if (item)
        choose(item->data(uuidRole).toString());
}

void AssignSheet::choose(const std::optional<QString>& folderUuid)
{
    // Only the first choice counts; later ones while busy are dropped.
    if (m_busy)
        return;
    m_busy = true;
    // No other choice while this one is under way; Cancel still closes the
    // sheet, and the assignment goes on without it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_cancel && child != m_progress && child != m_progressText)
            child->setEnabled(false);
    m_progressText->show();
    m_progress->show();
    // Focus moves to Cancel, the one button still enabled.
    m_cancel->setFocus();
    Q_EMIT chosen(folderUuid);
}

} // namespace daxo::ui
