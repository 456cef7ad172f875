/*
 * Builds the panel's widget tree from a `PanelContent` and keeps it in step with new content.
 * `setContent` compares the new content with the stored one and either rebuilds all widgets or,
 * when only minute-by-minute texts differ, rewrites those labels in place. During a build, each
 * label whose text can change is recorded with a function that pulls its text from `m_content`, so
 * `retext` needs no knowledge of the layout. A rebuild clears the outer column, keeping only the
 * scroll area, then adds the header, the scrolling body, an optional update row and the actions.
 * It then sizes the list to the height limit and puts back the scroll position and keyboard focus.
 */
#include "ui/panel/PanelView.h"

#include "ui/Widgets.h"
#include "ui/panel/PanelParts.h"
#include "ui/panel/TimelineStrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace daxo::ui {

namespace {

// Gray, and any value the four cases do not catch, falls through to the gray returned after the
// switch.
QColor color(StatusColor dot)
{
    switch (dot) {
    case StatusColor::orange:
        return QColor(0xf0, 0x8c, 0x00);
    case StatusColor::red:
        return QColor(0xe0, 0x36, 0x2e);
    case StatusColor::green:
        return QColor(0x2f, 0xb3, 0x4f);
    case StatusColor::gray:
        break;
    }
    return QColor(0x8e, 0x8e, 0x93);
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain line is drawn in the text colour; a style sheet saying so cost
    // each divider a parse and a style of its own at every rebuild.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Mid));
    line->setPalette(palette);
    // A fixed height of 1 keeps the line a single pixel in every layout.
    line->setFixedHeight(1);
    return line;
}

// The layout is installed on `owner`, which takes ownership of it and of the widgets added to it.
QVBoxLayout* column(QWidget* owner, int spacing, QMargins margins)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// Shows `text`, elided to `maxWidth` pixels when one is given, with the whole
// text for screen readers and, when elided, in the tooltip.
void showLine(QLabel* label, const QString& text, Qt::TextElideMode elide, std::optional<int> maxWidth)
{
    // Both the elided text and the accessible name come from `plainText`'s result, not from `text`
    // itself.
    const QString whole = plainText(text);
    const QString shown = maxWidth ? label->fontMetrics().elidedText(whole, elide, *maxWidth) : whole;
    // An unchanged text is left alone, so screen readers do not announce it again.
    if (label->text() != shown)
        label->setText(shown);
    if (label->accessibleName() != whole)
        label->setAccessibleName(whole);
    // The tooltip is managed only for lines with a width. An empty string clears it once the text
    // fits again, for example after a shorter status arrives.
    if (maxWidth)
        setToolTipText(label, shown == whole ? QString() : whole);
}

// The default width is the panel width less the 12-pixel margins on both sides: 340 − 24 = 316.
QLabel* oneLine(const QString& text, TextStyle style, Tone tone, Qt::TextElideMode elide = Qt::ElideRight,
                int maxWidth = PanelView::panelWidth - 24)
{
    QLabel* label = textLabel(text, style, tone);
    label->setWordWrap(false);
    showLine(label, text, elide, maxWidth);
    return label;
}

// The panel's make-up without the texts that change by the minute: two
// contents of one shape differ only in labels updated in place.
PanelContent shapeOf(PanelContent content)
{
    // A non-empty `todayTotal` becomes one fixed string and a non-empty timeline one default
    // segment, so two contents that both have them compare equal whatever their values. An empty
    // one stays empty, because `today()` builds those widgets only when they are present.
    content.statusLine.clear();
    if (!content.todayTotal.isEmpty())
        content.todayTotal = QStringLiteral("shown");
    if (!content.timeline.isEmpty())
        content.timeline = {TimelineSegment{}};
    content.timelineStart.clear();
    content.timelineEnd.clear();
    // Project names stay in the shape because their labels are built once. Apps, durations and
    // group titles are read back through `m_changing` instead.
    for (ProjectRowContent& project : content.projects) {
        project.apps.clear();
        project.duration.clear();
    }
    for (UnattributedRowContent& group : content.unattributed)
        group.title.clear();
    content.unattributedTotal.clear();
    content.footer.clear();
    return content;
}

// What a control is to the user, which survives a rebuild that replaces the
// control itself: its object name where one is set (rows with like names),
// else its accessible name.
QString identity(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
}

template <typename Item>
int heightAt(Item& item, int width)
{
    // An item whose height depends on its width, such as word-wrapped text, is measured at the
    // given width rather than by its plain size hint.
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

QList<QWidget*> focusable(const QWidget* root)
{
    QList<QWidget*> found;
    // Only controls reachable by Tab and visible within the panel count. `focusSpot` and
    // `restoreFocus` both use this list, so an index saved from one build points at the control in
    // the same place in the next.
    for (QWidget* widget : root->findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(root))
            found.append(widget);
    return found;
}

} // namespace

// `m_layout` is created on `this`, so it is the panel's own layout. The scroll area and pause menu
// are children of the panel and are kept across every rebuild.
PanelView::PanelView(QWidget* parent)
    : QWidget(parent), m_layout(column(this, 0, {})), m_list(new QScrollArea(this)), m_pauseMenu(new QMenu(this))
{
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no background of its own, so the panel's background shows through the
    // list.
    m_list->viewport()->setAutoFillBackground(false);
    setFixedWidth(panelWidth);
    setAccessibleName(QStringLiteral("DAXO"));
    // `QT_TR_NOOP` only marks the titles for translation; `tr()` translates them when the actions
    // are added.
    const std::pair<const char*, PauseChoice> choices[] = {
        {QT_TR_NOOP("For 1 hour"), PauseChoice::oneHour},
        {QT_TR_NOOP("For the rest of today"), PauseChoice::restOfToday},
        {QT_TR_NOOP("Until I turn it on"), PauseChoice::untilResumed},
    };
    for (const auto& [title, choice] : choices)
        m_pauseMenu->addAction(tr(title), this, [this, choice = choice] { Q_EMIT pauseRequested(choice); });
    // The first tree is built from a default `PanelContent`, which also sets `m_built`.
    rebuild();
}

void PanelView::setContent(const PanelContent& content)
{
    // Content identical to what is already built changes nothing.
    if (m_built && content == m_content)
        return;
    // Widgets made anew cost most of an opening: their layout, their text
    // shaped again and their first paint.
    const bool sameShape = m_built && shapeOf(content) == shapeOf(m_content);
    // The content is stored before either path, since both `retext` and `rebuild` read
    // `m_content`.
    m_content = content;
    if (sameShape)
        retext();
    else
        rebuild();
}

void PanelView::retext()
{
    // Each recorded label gets its text anew from its stored function. `showLine` skips texts that
    // did not change, so most labels are left untouched from one minute to the next.
    for (const ChangingText& changing : std::as_const(m_changing)) {
        const QString text = changing.text(m_content);
        showLine(changing.label, text, Qt::ElideRight, changing.elideWidth);
        // `describes` names a control, such as a row's Assign button, whose accessible description
        // follows this label's text.
        if (changing.describes)
            changing.describes->setAccessibleDescription(plainText(text));
    }
    // `shapeOf` keeps whether the timeline is empty, so on a same-shape update the strip exists
    // exactly when the content has segments.
    if (m_timeline)
        m_timeline->setSegments(m_content.timeline);
}

QLabel* PanelView::changingLine(TextOf text, TextStyle style, Tone tone, int maxWidth, QWidget* describes)
{
    // The label starts with the text from the current `m_content` and is then recorded, so
    // `retext` refreshes it with the same width.
    QLabel* label = oneLine(text(m_content), style, tone, Qt::ElideRight, maxWidth);
    m_changing.append({label, std::move(text), maxWidth, describes});
    return label;
}

QLabel* PanelView::changingLabel(TextOf text, TextStyle style, Tone tone)
{
    QLabel* label = textLabel(text(m_content), style, tone);
    // With no width, `retext` shows this text whole, neither elided nor with a tooltip.
    m_changing.append({label, std::move(text), std::nullopt, nullptr});
    return label;
}

void PanelView::setHeightLimit(int pixels)
{
    // An unchanged limit is skipped, since `fitList` and `adjustSize` re-measure every block.
    if (pixels == m_heightLimit)
        return;
    m_heightLimit = pixels;
    // The list is resized first, so that `adjustSize` takes the new list height into account.
    fitList();
    adjustSize();
}

void PanelView::rebuild()
{
    m_built = true;
    // The old labels and strip are about to be deleted; the recorded list and `m_timeline` must
    // not point at them afterwards.
    m_changing.clear();
    m_timeline = nullptr;
    // Focus and scroll position are read before the widgets that hold them are deleted.
    const std::optional<FocusSpot> spot = focusSpot();
    const int scrolled = m_list->verticalScrollBar()->value();
    // Every item is taken out of the layout. All widgets except the kept scroll area are deleted,
    // and the area is added back below.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (item->widget() != m_list)
            delete item->widget();
        delete item;
    }
    m_layout->addWidget(header());
    m_layout->addWidget(divider());
    m_layout->addWidget(m_list);
    // `QScrollArea::setWidget` destroys the previous body widget, so the old rows go with it.
    m_list->setWidget(body());
    // Outside the scrolling list, so that it is never scrolled away.
    if (m_content.update) {
        m_layout->addWidget(divider());
        m_layout->addWidget(updateRow(*m_content.update));
    }
    m_layout->addWidget(divider());
    m_layout->addWidget(actions());
    // Shown now rather than on the layout's next turn, so that the focus
    // can go back to them at once.
    for (int i = 0; i < m_layout->count(); ++i)
        m_layout->itemAt(i)->widget()->show();
    // `fitList` needs every block already in the layout to measure what is left for the list.
    fitList();
    adjustSize();
    // The scroll position is restored after sizing, since the scroll bar's range depends on the
    // list height. A value beyond the new range is clamped by the scroll bar.
    m_list->verticalScrollBar()->setValue(scrolled);
    if (spot)
        restoreFocus(*spot);
}

QWidget* PanelView::body()
{
    auto* block = new QWidget;
    auto* layout = column(block, 0, {});
    // The setup prompt replaces the whole body: no other prompt and no day list are shown with it.
    if (m_content.setupPrompt) {
        layout->addWidget(setupPrompt());
    } else {
        if (m_content.accessibilityPrompt)
            layout->addWidget(accessibilityPrompt());
        if (m_content.browserPrompt)
            layout->addWidget(browserPrompt(*m_content.browserPrompt));
        if (m_content.revokedPrompt)
            layout->addWidget(revokedPrompt());
        // `today()` is always added; with no projects it shows a placeholder instead of rows.
        layout->addWidget(today());
        if (!m_content.unattributed.isEmpty())
            layout->addWidget(unattributed());
    }
    return block;
}

void PanelView::fitList()
{
    int others = 0;
    // This sums, at the panel width, the heights of everything in the column except the list:
    // header, dividers, update row and actions.
    for (int i = 0; i < m_layout->count(); ++i)
        if (QLayoutItem* item = m_layout->itemAt(i); item->widget() != m_list)
            others += heightAt(*item, panelWidth);
    // This is the body's full height, what the list would need to show everything without
    // scrolling.
    const int wanted = heightAt(*m_list->widget(), panelWidth);
    // Some rows stay visible however small the screen: the panel then runs
    // past its limit rather than show an empty list.
    const int fewRows = 3 * fontMetrics().height() * 2;
    // Example: with 14-pixel lines `fewRows` is 84. A limit of 600 with 250 taken by the rest
    // leaves 350, so a 500-pixel body gets 350 and scrolls, while a 200-pixel body gets its own
    // 200.
    m_list->setFixedHeight(std::min(wanted, std::max(fewRows, m_heightLimit - others)));
}

std::optional<PanelView::FocusSpot> PanelView::focusSpot() const
{
    const QWidget* focused = window()->focusWidget();
    // Only a focused widget inside the panel is kept; focus elsewhere, or none, leaves nothing to
    // restore.
    if (!focused || !isAncestorOf(focused))
        return std::nullopt;
    // `indexOf` gives −1 for a focused widget that is not in the focusable list. If no identity
    // then matches, `restoreFocus` clamps that to the first candidate.
    return FocusSpot{identity(focused), int(focusable(this).indexOf(focused))};
}

void PanelView::restoreFocus(const FocusSpot& spot)
{
    const QList<QWidget*> candidates = focusable(this);
    if (candidates.isEmpty())
        return;
    // Identity is tried first, so a control keeps its focus even when rows above it appeared or
    // went away.
    const auto same = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const QWidget* w) { return identity(w) == spot.identity; });
    // A control that went away (an assigned row) leaves the focus at its place.
    QWidget* target = same != candidates.end() ? *same
                                                : candidates[std::clamp(spot.index, 0, int(candidates.size()) - 1)];
    target->setFocus(Qt::OtherFocusReason);
}

QWidget* PanelView::header()
{
    auto* block = new QWidget;
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    QWidget* dot = statusDot(color(m_content.dot));
    QLabel* email = m_content.email
        ? oneLine(*m_content.email, TextStyle::smallCaption, Tone::tertiary, Qt::ElideMiddle, 120)
        : nullptr;
    // The status line gets what the dot and the address leave, so it is
    // elided rather than clipped.
    int statusWidth = panelWidth - 2 * 12 - dot->sizeHint().width() - row->spacing();
    if (email)
        statusWidth -= email->sizeHint().width() + 2 * row->spacing();
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(headline(QStringLiteral("DAXO")));
    // `statusLine` is stored whole; `retext` redoes its elision at `statusWidth` each time the
    // text changes.
    titles->addWidget(changingLine([](const PanelContent& c) { return c.statusLine; }, TextStyle::caption,
                                   Tone::secondary, statusWidth));
    row->addLayout(titles);
    // The stretch pushes the email address to the right edge.
    row->addStretch(1);
    if (email)
        row->addWidget(email);
    return block;
}

QWidget* PanelView::setupPrompt()
{
    auto* block = new QWidget;
    auto* layout = column(block, 8, {12, 12, 12, 12});
    layout->addWidget(textLabel(tr("Sign in to start tracking time for your DAXO projects."),
                                TextStyle::callout));
    QPushButton* finish = pushButton(tr("Finish setup"), true);
    connect(finish, &QPushButton::clicked, this, &PanelView::finishSetupRequested);
    layout->addWidget(finish, 0, Qt::AlignLeft);
    return block;
}

QWidget* PanelView::accessibilityPrompt()
{
    auto* block = new QWidget;
    auto* layout = column(block, 6, {12, 12, 12, 12});
    QLabel* title = textLabel(tr("DAXO can't read windows on this desktop"), TextStyle::callout);
    // The title is tinted through its palette, as the dividers are, not with a style sheet.
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, color(StatusColor::orange));
    title->setPalette(palette);
    layout->addWidget(title);
    layout->addWidget(textLabel(tr("DAXO reads window titles to match work to projects. "
                                   "This desktop does not let it read them yet."),
                                TextStyle::caption, Tone::secondary));
    QPushButton* help = pushButton(tr("How to fix this"));
    connect(help, &QPushButton::clicked, this, &PanelView::accessibilityHelpRequested);
    layout->addWidget(help, 0, Qt::AlignLeft);
    return block;
}

QWidget* PanelView::browserPrompt(const BrowserPromptContent& browser)
{
    auto* block = new QWidget;
    auto* layout = column(block, 6, {12, 12, 12, 12});
    // `%1` is the browser's app name, which the explanation below repeats.
    QLabel* title = textLabel(tr("%1 shows DAXO no page addresses").arg(browser.app), TextStyle::callout);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, color(StatusColor::orange));
    title->setPalette(palette);
    layout->addWidget(title);
    layout->addWidget(textLabel(tr("Without the address DAXO cannot leave out private and sensitive "
                                   "sites, so %1's windows are not sampled. %1 shows its pages when "
                                   "started with --force-renderer-accessibility.")
                                    .arg(browser.app),
                                TextStyle::caption, Tone::secondary));
    if (!browser.note.isEmpty())
        layout->addWidget(textLabel(browser.note, TextStyle::caption));
    // `browser.setUp` decides both the label and which signal carries the entry: after set-up the
    // same button undoes it.
    QPushButton* button = pushButton(browser.setUp ? tr("Undo the set-up") : tr("Set up %1").arg(browser.app));
    // The entry is copied into a local, so the lambdas hold their own string rather than a
    // reference into content that a rebuild replaces.
    const QString entry = browser.entry;
    if (browser.setUp)
        connect(button, &QPushButton::clicked, this, [this, entry] { Q_EMIT browserUndoRequested(entry); });
    else
        connect(button, &QPushButton::clicked, this, [this, entry] { Q_EMIT browserSetupRequested(entry); });
    layout->addWidget(button, 0, Qt::AlignLeft);
    return block;
}

QWidget* PanelView::revokedPrompt()
{
    auto* block = new QWidget;
    auto* layout = column(block, 6, {12, 12, 12, 12});
    layout->addWidget(textLabel(tr("This device was revoked"), TextStyle::callout, Tone::error));
    layout->addWidget(textLabel(tr("Uploads are stopped. Sign out and back in to register it again."),
                                TextStyle::caption, Tone::secondary));
    return block;
}

QWidget* PanelView::updateRow(const UpdateRowContent& update)
{
    auto* block = new QWidget;
    auto* line = new QHBoxLayout(block);
    line->setContentsMargins(12, 6, 12, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // Title and detail are both capped at 220 pixels, which keeps them clear of the Download
    // button on the right.
    texts->addWidget(oneLine(update.title, TextStyle::callout, Tone::normal, Qt::ElideRight, 220));
    // The feed's notes on one line; the whole text in the tooltip.
    QString detail = update.detail;
    detail.replace(u'\n', u' ');
    texts->addWidget(oneLine(detail, TextStyle::smallCaption, Tone::secondary, Qt::ElideRight, 220));
    line->addLayout(texts);
    line->addStretch(1);
    if (update.download) {
        QPushButton* download = pushButton(tr("Download"));
        // The button's own text is only "Download", so its description names the update it
        // fetches.
        download->setAccessibleDescription(plainText(update.title));
        connect(download, &QPushButton::clicked, this, &PanelView::updateDownloadRequested);
        line->addWidget(download, 0, Qt::AlignVCenter);
    }
    return block;
}

QWidget* PanelView::today()
{
    auto* block = new QWidget;
    auto* layout = column(block, 6, {});
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(12, 8, 12, 0);
    heading->addWidget(textLabel(tr("TODAY"), TextStyle::smallCaption, Tone::secondary));
    heading->addStretch(1);
    // The total label exists only when a total was given. `shapeOf` keeps that presence, so
    // `retext` never needs a label that was not built.
    if (!m_content.todayTotal.isEmpty())
        heading->addWidget(changingLabel([](const PanelContent& c) { return c.todayTotal; }, TextStyle::smallCaption,
                                         Tone::secondary));
    layout->addLayout(heading);
    if (!m_content.timeline.isEmpty()) {
        auto* strip = new QVBoxLayout;
        strip->setContentsMargins(12, 2, 12, 2);
        strip->setSpacing(2);
        // The strip is kept in `m_timeline` so `retext` can pass it new segments without a
        // rebuild.
        m_timeline = new TimelineStrip(m_content.timeline);
        strip->addWidget(m_timeline);
        auto* ends = new QHBoxLayout;
        ends->addWidget(changingLabel([](const PanelContent& c) { return c.timelineStart; }, TextStyle::smallCaption,
                                      Tone::tertiary));
        ends->addStretch(1);
        ends->addWidget(changingLabel([](const PanelContent& c) { return c.timelineEnd; }, TextStyle::smallCaption,
                                      Tone::tertiary));
        strip->addLayout(ends);
        layout->addLayout(strip);
    }
    // With no projects the block ends at the placeholder, without the trailing spacing added after
    // rows.
    if (m_content.projects.isEmpty()) {
        auto* placeholder = textLabel(m_content.todayPlaceholder, TextStyle::callout, Tone::secondary);
        placeholder->setContentsMargins(12, 0, 12, 8);
        layout->addWidget(placeholder);
        return block;
    }
    for (qsizetype i = 0; i < m_content.projects.size(); ++i) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 3, 12, 3);
        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        names->addWidget(oneLine(m_content.projects[i].name, TextStyle::callout, Tone::normal, Qt::ElideRight, 240));
        // The lambda captures the index, not the row. On a same-shape update `projects[i]` is the
        // same project, because `shapeOf` keeps names and their order.
        names->addWidget(changingLine([i](const PanelContent& c) { return c.projects[i].apps; },
                                      TextStyle::smallCaption, Tone::secondary, 240));
        line->addLayout(names);
        line->addStretch(1);
        line->addWidget(changingLabel([i](const PanelContent& c) { return c.projects[i].duration; },
                                      TextStyle::callout, Tone::normal),
                        0, Qt::AlignTop);
        layout->addWidget(row);
    }
    layout->addSpacing(4);
    return block;
}

QWidget* PanelView::unattributed()
{
    auto* block = new QWidget;
    auto* layout = column(block, 4, {});
    layout->addWidget(divider());
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(12, 8, 12, 0);
    heading->addWidget(textLabel(tr("UNATTRIBUTED"), TextStyle::smallCaption, Tone::secondary));
    heading->addStretch(1);
    heading->addWidget(changingLabel([](const PanelContent& c) { return c.unattributedTotal; },
                                     TextStyle::smallCaption, Tone::secondary));
    layout->addLayout(heading);
    const qsizetype count = m_content.unattributed.size();
    // Example: with 12 groups and a cap of 5, five rows and a "Show all 12" row are built; after
    // that click every group is listed.
    const qsizetype shown = m_allUnattributed ? count : std::min<qsizetype>(count, PanelContent::maxUnattributedRows);
    for (qsizetype i = 0; i < shown; ++i) {
        const UnattributedRowContent& group = m_content.unattributed[i];
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 2, 12, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        QPushButton* assign = pushButton(tr("Assign"));
        assign->setAccessibleDescription(plainText(group.title));
        texts->addWidget(changingLine([i](const PanelContent& c) { return c.unattributed[i].title; },
                                      TextStyle::callout, Tone::normal, 240, assign));
        if (group.detail)
            texts->addWidget(oneLine(*group.detail, TextStyle::smallCaption, Tone::secondary, Qt::ElideMiddle, 240));
        line->addLayout(texts);
        line->addStretch(1);
        // This key-based object name is the identity `restoreFocus` matches, so focus stays on
        // this group's button even when its position changes.
        assign->setObjectName(QStringLiteral("assign:") + group.key);
        connect(assign, &QPushButton::clicked, this, [this, key = group.key] { Q_EMIT assignRequested(key); });
        line->addWidget(assign, 0, Qt::AlignVCenter);
        layout->addWidget(row);
    }
    if (shown < count) {
        auto* all = new MenuRow(tr("Show all %1").arg(count), QString());
        // Rebuilt after the click is done with the button the rebuild deletes.
        connect(all, &QPushButton::clicked, this, [this] {
            // The flag is kept across rebuilds, so later content keeps listing every group.
            m_allUnattributed = true;
            QMetaObject::invokeMethod(this, &PanelView::rebuild, Qt::QueuedConnection);
        });
        layout->addWidget(all);
    }
    auto* note = textLabel(tr("Stays on this computer. Never uploaded."), TextStyle::smallCaption, Tone::tertiary);
    note->setContentsMargins(12, 0, 12, 6);
    layout->addWidget(note);
    return block;
}

QWidget* PanelView::actions()
{
    auto* block = new QWidget;
    auto* layout = column(block, 0, {0, 4, 0, 4});
    MenuRow* pauseOrResume = nullptr;
    if (m_content.paused) {
        pauseOrResume = new MenuRow(tr("Resume tracking"), QStringLiteral("play.fill"));
        connect(pauseOrResume, &QPushButton::clicked, this, &PanelView::resumeRequested);
    } else {
        pauseOrResume = new MenuRow(tr("Pause"), QStringLiteral("pause.fill"));
        // This is the shared menu built in the constructor; its actions emit `pauseRequested`.
        pauseOrResume->setDropDown(m_pauseMenu);
    }
    // One place for the focus: pausing from the keyboard lands on Resume.
    pauseOrResume->setObjectName(QStringLiteral("pauseOrResume"));
    layout->addWidget(pauseOrResume);
    // Each entry pairs a translatable title and a symbol name with the signal its row's click
    // emits.
    const std::tuple<const char*, const char*, void (PanelView::*)()> rows[] = {
        {QT_TR_NOOP("This week"), "chart.bar", &PanelView::weekRequested},
        {QT_TR_NOOP("Open DAXO › Time"), "arrow.up.right.square", &PanelView::openTimeRequested},
        {QT_TR_NOOP("Settings…"), "gearshape", &PanelView::settingsRequested},
        {QT_TR_NOOP("Check for Updates…"), "arrow.triangle.2.circlepath", &PanelView::updateCheckRequested},
    };
    for (const auto& [title, symbolName, request] : rows) {
        auto* row = new MenuRow(tr(title), QString::fromUtf8(symbolName));
        // `connect` takes the pointer to the signal member, so a click emits that signal directly.
        connect(row, &QPushButton::clicked, this, request);
        layout->addWidget(row);
    }
    layout->addWidget(divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 4, 12, 4);
    footer->addWidget(changingLine([](const PanelContent& c) { return c.footer; }, TextStyle::smallCaption,
                                   Tone::tertiary, 260));
    footer->addStretch(1);
    footer->addWidget(textLabel(m_content.version, TextStyle::smallCaption, Tone::tertiary));
    layout->addLayout(footer);

    auto* quit = new MenuRow(tr("Quit DAXO"), QStringLiteral("power"));
    connect(quit, &QPushButton::clicked, this, &PanelView::quitRequested);
    layout->addWidget(quit);
    return block;
}

} // namespace daxo::ui
