#include "ui/panel/AssignSheet.h"

#include "pipeline/Format.h"
#include "ui/Widgets.h"
#include "ui/panel/PanelParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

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
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

QList<VocabProject> filterProjects(const QList<VocabProject>& projects, const QString& query,
                                   const QLocale& locale)
{
    if (query.isEmpty())
        return projects;
    const QString needle = locale.toLower(query);
    QList<VocabProject> kept;
    for (const VocabProject& project : projects)
        if (locale.toLower(project.name).contains(needle))
            kept.append(project);
    return kept;
}

QString rulePreview(MatcherRule::Kind kind, const QString& pattern)
{
    const QString kindName = matcherRuleKindWord(kind).replace(u'_', u' ');
    return QStringLiteral("DAXO will remember: %1 \u201C%2\u201D \u2192 the project you pick.").arg(kindName, pattern);
}

AssignSheet::AssignSheet(AssignContent content, QWidget* parent) : QDialog(parent), m_content(std::move(content))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Assign"));
    setFixedWidth(420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    layout->addWidget(headline(QStringLiteral("Assign ") + Format::duration(m_content.seconds)
                               + QStringLiteral(" in ") + m_content.appName));
    if (m_content.detail)
        layout->addWidget(textLabel(*m_content.detail, TextStyle::caption, Tone::secondary));
    layout->addWidget(textLabel(rulePreview(m_content.ruleKind, m_content.rulePattern), TextStyle::caption,
                                Tone::secondary));

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search projects"));
    m_search->setAccessibleName(QStringLiteral("Search projects"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setMinimumHeight(220);
    m_list->setAccessibleName(QStringLiteral("Projects"));
    m_list->setUniformItemSizes(false);
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    auto* ignore = pushButton(QStringLiteral("Ignore this"), false, this);
    ignore->setToolTip(QStringLiteral("Never match this pattern to a project"));
    auto* cancel = pushButton(QStringLiteral("Cancel"), false, this);
    buttons->addWidget(ignore);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, &AssignSheet::refilter);
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(item->data(uuidRole).toString()); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(item->data(uuidRole).toString()); });
    connect(ignore, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    connect(cancel, &QPushButton::clicked, this, &AssignSheet::reject);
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
    for (const VocabProject& project : filterProjects(m_content.projects, m_search->text())) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(uuidRole, project.uuid);
        item->setData(Qt::AccessibleTextRole, plainText(project.name));
        QWidget* row = rowWidget(project);
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
}

void AssignSheet::choose(const std::optional<QString>& folderUuid)
{
    if (m_busy)
        return;
    m_busy = true;
    // No clicks, no typing, no Escape until the assignment is done.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(false);
    Q_EMIT chosen(folderUuid);
}

void AssignSheet::reject()
{
    if (!m_busy)
        QDialog::reject();
}

} // namespace daxo::ui
