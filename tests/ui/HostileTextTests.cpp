// Names, titles, addresses, notes and errors come from the service or from
// other programs' windows. Wherever the application shows one, it shows it
// as written: no markup is rendered, no link or image is made, no control
// character reaches a widget, and a very long one is cut.
#include "app/DesktopNotifications.h"
#include "ui/MessageBoxPrompts.h"
#include "ui/Widgets.h"
#include "ui/panel/AssignSheet.h"
#include "ui/panel/PanelContent.h"
#include "ui/panel/PanelView.h"
#include "ui/settings/FormRows.h"
#include "ui/settings/RowTable.h"
#include "ui/tray/TrayIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;

namespace {

// One case. The name labels each loop's trace, and the text is placed in every field under test.
struct Hostile {
    const char* name;
    QString text;
};

// Each entry tests one way text can reach the screen: markup Qt would render, a link, an image,
// entities that would decode, a whole HTML document, terminal escapes with a C1 control, and 5000
// repeats of a 12-character phrase, which is 60000 characters and far past any shown length.
const QList<Hostile> hostileTexts = {
    {"rich text", QStringLiteral("<b>Bold</b> <i>and</i> <font color=\"red\">red</font>")},
    {"link", QStringLiteral("<a href=\"file:///etc/passwd\">Open the plans</a>")},
    {"image", QStringLiteral("<img src=\"/usr/share/pixmaps/debian-logo.png\"> Quarterly")},
    {"entities", QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; more")},
    {"document", QStringLiteral("<!DOCTYPE html><html><body><a href=\"https://x.example\">x</a></body></html>")},
    {"control characters", QStringLiteral("Plan\x1b]0;owned\x07 \x1b[2J wiped\r") + QChar(0x9c) + QStringLiteral(" end")},
    {"very long", QStringLiteral("Harbor Loft ").repeated(5000)},
};

// What a user sees of a text that a Qt widget shows in `format`: the rendered
// HTML when Qt reads it as HTML, and whether that made a link or an image.
struct Seen {
    QString text;
    bool linkOrImage = false;
};

Seen seen(const QString& text, Qt::TextFormat format)
{
    // PlainText shows the text verbatim. AutoText does the same when Qt::mightBeRichText says no,
    // which is the test a QLabel in AutoText applies.
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return {text};
    // Otherwise the text is parsed as HTML, as a rich-text label would parse it, and its plain
    // text is what the reader sees; for example "<b>Bold</b>" reads as "Bold".
    QTextDocument document;
    document.setHtml(text);
    Seen result{document.toPlainText()};
    // Every fragment of every block is checked, since a single anchor or image anywhere is enough
    // to fail.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            result.linkOrImage = result.linkOrImage || f.isAnchor() || f.isImageFormat();
        }
    }
    return result;
}

bool hasControlCharacter(const QString& text)
{
    // Tab and newline are allowed as layout. Any other character in the Cc category counts, such
    // as the carriage return and U+009C in the control-character case.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != u'\t' && c != u'\n';
    });
}

// Checks every label, tooltip and accessible text under root, and that the
// hostile text is among what is seen, as written.
void expectShownAsWritten(const QWidget& root, const QString& hostile)
{
    QStringList shown;
    // Each seen text must have no link or image, no control character, and at most 40 characters
    // beyond longestShownText. Simplified copies are collected for the final search.
    const auto look = [&](const QString& where, const Seen& s) {
        EXPECT_FALSE(s.linkOrImage) << where.toStdString();
        EXPECT_FALSE(hasControlCharacter(s.text)) << where.toStdString();
        EXPECT_LE(s.text.size(), longestShownText + 40) << where.toStdString();
        shown.append(s.text.simplified());
    };
    // The root is added by hand because findChildren lists only descendants; without it, a
    // dialog's own tooltip or accessible texts would go unchecked.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            look(QStringLiteral("label"), seen(label->text(), label->textFormat()));
        if (!w->toolTip().isEmpty())
            look(QStringLiteral("tooltip"), seen(w->toolTip(), Qt::AutoText));
        // Accessible name and description are checked as plain text for every widget, including
        // empty ones.
        look(QStringLiteral("accessible name"), {w->accessibleName()});
        look(QStringLiteral("accessible description"), {w->accessibleDescription()});
    }
    // Enough of the start to know it, as control characters and elision leave it.
    const QString start = plainText(hostile).simplified().left(30);
    // Passes when any shown text contains those 30 characters. In the very long case, only its
    // opening phrase has to appear, not all 60000 characters.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.contains(start); }))
        << "nothing shows " << start.toStdString();
}

PanelInputs hostileInputs(const QString& text)
{
    // Every text the panel takes is filled with the same hostile string, so one run covers each
    // place the panel may show it. The 600 unattributed seconds agree with the single group.
    PanelInputs in;
    in.signedIn = true;
    in.needsOnboarding = false;
    in.email = text;
    in.statusLine = QStringLiteral("Tracking ") + text;
    in.status = SamplerStatus::tracking(text);
    in.hasProjects = true;
    in.version = QStringLiteral("0.1.0");
    in.todayByProject = {{QStringLiteral("F-1"), text, 1800, {text, QStringLiteral("Figma")}}};
    UnattributedGroup group;
    group.appName = text;
    group.detail = text;
    group.key = QStringLiteral("K-1");
    group.seconds = 600;
    in.unattributed = {group};
    in.todayUnattributedSeconds = 600;
    in.uploadError = text;
    return in;
}

} // namespace

TEST(HostileText, PanelRowsHeaderAndFooter)
{
    for (const Hostile& h : hostileTexts) {
        SCOPED_TRACE(h.name);
        PanelView panel;
        panel.setContent(panelContent(hostileInputs(h.text)));
        expectShownAsWritten(panel, h.text);
        // The width stays at panelWidth even in the 60000-character case, so long text never
        // widens the panel.
        EXPECT_EQ(panel.width(), PanelView::panelWidth);
    }
}

TEST(HostileText, AssignSheet)
{
    for (const Hostile& h : hostileTexts) {
        SCOPED_TRACE(h.name);
        // The hostile text fills the app, the detail, the rule value, and the single project's
        // name and address.
        AssignSheet sheet({h.text, 600, h.text, MatcherRule::Kind::Document, h.text,
                           {{QStringLiteral("F-1"), h.text, h.text}}});
        expectShownAsWritten(sheet, h.text);
    }
}

TEST(HostileText, TableCellsFormValuesStatusLinesAndAppToggles)
{
    for (const Hostile& h : hostileTexts) {
        SCOPED_TRACE(h.name);
        QWidget window;
        // One window gathers each settings helper: a value row, an error caption, a one-column
        // table and a switch. A single check then covers them all.
        auto* form = new QFormLayout(&window);
        setValue(addValueRow(form, QStringLiteral("Tracking")), h.text);
        QLabel* error = textLabel(QString(), TextStyle::caption, Tone::error, &window);
        showText(error, h.text);
        form->addRow(error);
        auto* table = new RowTable(QStringLiteral("Devices"), {{QStringLiteral("Name"), 0, 1}}, &window);
        table->setRows({{RowTable::textCell(h.text)}});
        form->addRow(table);
        QCheckBox* toggle = switchBox(h.text, &window);
        form->addRow(toggle);
        expectShownAsWritten(window, h.text);
        // A button's text marks its mnemonic with &, so a literal & comes back doubled. Undoing
        // that lets the entities case compare equal to plainText.
        EXPECT_EQ(toggle->text().replace(QStringLiteral("&&"), QStringLiteral("&")), plainText(h.text));
    }
}

TEST(HostileText, TrayTooltipIsPlainForEveryTrayHost)
{
    for (const Hostile& h : hostileTexts) {
        SCOPED_TRACE(h.name);
        TrayIcon tray;
        tray.setState(QStringLiteral("clock.badge.checkmark"), QStringLiteral("Tracking ") + h.text, false);
        // An XEmbed tray renders what looks like HTML; a StatusNotifierItem
        // host shows the text. Both show the same here, as written.
        EXPECT_FALSE(Qt::mightBeRichText(tray.toolTip()));
        // Zero-width spaces in the tooltip are removed before the comparison with the prefixed
        // plain text.
        EXPECT_EQ(tray.toolTip().remove(QChar(0x200B)), plainText(QStringLiteral("DAXO: Tracking ") + h.text));
    }
}

TEST(HostileText, UpdateOfferShowsVersionAndNotesAsWrittenAndOnlyDownloadActs)
{
    for (const Hostile& h : hostileTexts) {
        SCOPED_TRACE(h.name);
        const wire::AppcastEntry entry{h.text, QStringLiteral("https://example.test/daxo.deb"), h.text};
        // A connection looked up by a name that was never opened is not connected, so no
        // notification reaches a session bus during the test.
        DesktopNotifications none(QDBusConnection(QStringLiteral("none")));
        MessageBoxPrompts prompts(none);
        bool looked = false;
        // Queued with zero delay, this check runs once offerUpdate has shown its modal box and
        // entered its event loop. Clicking Later ends that loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failing ASSERT here returns only from the lambda. looked then stays false, and the
            // check after offerUpdate reports the missing box.
            ASSERT_NE(box, nullptr);
            looked = true;
            expectShownAsWritten(*box, h.text);
            QStringList buttons;
            for (const QAbstractButton* b : box->buttons())
                buttons.append(b->text());
            // There must be exactly two buttons, one of them Download, so nothing in the notes can
            // add a button that acts.
            EXPECT_EQ(buttons.size(), 2);
            EXPECT_TRUE(buttons.contains(QStringLiteral("Download")));
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Later"))
                    b->click();
        });
        // The prompt's texts and the entry's version and notes all carry the hostile string, and
        // the Later click must yield Answer::later.
        EXPECT_EQ(prompts.offerUpdate({QStringLiteral("DAXO ") + h.text + QStringLiteral(" is available"), h.text}, entry),
                  UpdatePrompts::Answer::later);
        EXPECT_TRUE(looked);
    }
}
