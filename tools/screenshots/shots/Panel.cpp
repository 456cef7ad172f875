// The panel in its main states and the assign sheet, with sample data.
#include "Shot.h"

#include "app/StatusText.h"
#include "storage/SettingsModel.h"
#include "ui/panel/AssignSheet.h"
#include "ui/panel/PanelContent.h"
#include "ui/panel/PanelView.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

using namespace daxo;
using namespace daxo::ui;

namespace {

// The status line as the application words it, in the pictures' language.
QString statusLine(bool signedIn, const SamplerStatus& status, std::optional<QDateTime> pausedUntil = std::nullopt)
{
    // The second flag is always false here, and "now" is the current time, so the pictures show
    // the wording as of the moment they are drawn.
    return StatusText::statusLine({signedIn, false, pausedUntil, QDateTime::currentDateTime(), status});
}

// The base for the signed-in pictures: onboarding done, projects present, and the last upload five
// minutes ago (-300 s).
PanelInputs signedIn(SamplerStatus status)
{
    PanelInputs in;
    in.signedIn = true;
    in.needsOnboarding = false;
    in.email = QStringLiteral("ana.lima@studio-norte.example");
    in.statusLine = statusLine(true, status);
    in.status = status;
    in.hasProjects = true;
    in.version = QStringLiteral(DAXO_VERSION);
    in.lastUploadAt = QDateTime::currentDateTime().addSecs(-300);
    return in;
}

// A null detail leaves the detail absent, and the key then ends in "|"; for example,
// "Thunderbird|".
UnattributedGroup group(const char* app, const char* detail, double seconds)
{
    UnattributedGroup g;
    g.appName = QString::fromUtf8(app);
    if (detail)
        g.detail = QString::fromUtf8(detail);
    g.key = g.appName + u'|' + g.detail.value_or(QString());
    g.seconds = seconds;
    return g;
}

PanelInputs tracking()
{
    PanelInputs in = signedIn(SamplerStatus::tracking(QStringLiteral("Inkscape")));
    // 9360, 3900 and 1500 seconds are 2 h 36 min, 1 h 05 min and 25 min.
    in.todayByProject = {
        {QStringLiteral("F1"), QStringLiteral("Casa Alvorada"), 9360,
         {QStringLiteral("Inkscape"), QStringLiteral("LibreOffice Writer"), QStringLiteral("Firefox"),
          QStringLiteral("Thunderbird")}},
        {QStringLiteral("F2"), QStringLiteral("Harbour Library"), 3900, {QStringLiteral("FreeCAD")}},
        {QStringLiteral("F3"), QStringLiteral("Riverside Offices"), 1500, {QStringLiteral("Firefox")}},
    };
    // The three groups add up to 1260 + 780 + 420 = 2460 seconds, which is the unattributed total
    // set below.
    in.unattributed = {group("Firefox", "pinterest.com", 1260), group("LibreOffice Calc", "budget-draft.ods", 780),
                       group("Thunderbird", nullptr, 420)};
    in.todayUnattributedSeconds = 2460;
    in.runningProject = QStringLiteral("Casa Alvorada");
    const QDateTime nine = QDateTime(QDate::currentDate(), QTime(9, 0));
    // from and to are minutes after 9:00; for example, stretch(0, 95, …) runs from 9:00 to 10:35.
    // A null folder makes the stretch unattributed.
    const auto stretch = [&](double from, double to, const char* folder, const char* name) {
        return TimelineStretch{nine.addSecs(qint64(from * 60)), nine.addSecs(qint64(to * 60)),
                               folder ? std::optional(QString::fromUtf8(folder)) : std::nullopt,
                               QString::fromUtf8(name)};
    };
    // The gaps between stretches, such as minutes 116–120 and 185–240, are left without any
    // stretch.
    in.todayTimeline = {stretch(0, 95, "F1", "Casa Alvorada"),      stretch(95, 116, nullptr, ""),
                        stretch(120, 185, "F2", "Harbour Library"), stretch(240, 265, "F3", "Riverside Offices"),
                        stretch(265, 278, nullptr, ""),             stretch(300, 366, "F1", "Casa Alvorada")};
    return in;
}

// Returns a new, unparented view that the caller owns.
QWidget* panel(const PanelInputs& in)
{
    auto* view = new PanelView;
    view->setContent(panelContent(in));
    return view;
}

// More than a screen holds: the list scrolls within the screen's height.
QWidget* busyDay()
{
    PanelInputs in = tracking();
    // Ten extra projects of 1200 seconds each, with the name also used as the folder; together
    // with five extra Firefox groups, they make more rows than the screen can hold.
    const char* names[] = {"Atelier Norte", "Casa do Rio", "Escola Primária", "Farol Hotel", "Galeria Sul",
                           "Mercado Novo", "Museu do Mar", "Parque Verde", "Quinta Azul", "Teatro Velho"};
    for (const char* name : names)
        in.todayByProject.append({QString::fromUtf8(name), QString::fromUtf8(name), 1200, {QStringLiteral("Inkscape")}});
    for (const char* site : {"archdaily.com", "dezeen.com", "issuu.com", "behance.net", "figma.com"})
        in.unattributed.append(group("Firefox", site, 300));
    auto* view = new PanelView;
    view->setContent(panelContent(in));
    // Limiting the height to the primary screen's available height makes the list scroll inside
    // the view.
    view->setHeightLimit(QGuiApplication::primaryScreen()->availableGeometry().height());
    return view;
}

// All inputs are default-constructed apart from the stopped status, its status line and the
// version.
QWidget* signedOut()
{
    PanelInputs in;
    in.status = SamplerStatus::stopped();
    in.statusLine = statusLine(false, in.status);
    in.version = QStringLiteral(DAXO_VERSION);
    return panel(in);
}

QWidget* paused()
{
    PanelInputs in = tracking();
    in.paused = true;
    // A pause until SettingsModel::distantFuture() gives the status line for an open-ended pause.
    in.statusLine = statusLine(true, in.status, SettingsModel::distantFuture());
    return panel(in);
}

QWidget* unreadable()
{
    // Status needsAccessibility, with no projects and no last upload.
    PanelInputs in = signedIn(SamplerStatus::needsAccessibility());
    in.hasProjects = false;
    in.lastUploadAt.reset();
    return panel(in);
}

QWidget* assignSheet()
{
    // The sheet for the pinterest.com Firefox group with a domain rule, offering four projects;
    // the third has no address (std::nullopt).
    const AssignContent content{
        QStringLiteral("Firefox"), 1260, QStringLiteral("pinterest.com"), MatcherRule::Kind::Domain,
        QStringLiteral("pinterest.com"),
        {{QStringLiteral("F1"), QStringLiteral("Casa Alvorada"), QStringLiteral("Rua das Flores 12, Porto")},
         {QStringLiteral("F2"), QStringLiteral("Harbour Library"), QStringLiteral("Quay Street 3, Cork")},
         {QStringLiteral("F3"), QStringLiteral("Riverside Offices"), std::nullopt},
         {QStringLiteral("F4"), QStringLiteral("Villa Serra"), QStringLiteral("Estrada da Serra, Sintra")}}};
    return new AssignSheet(content);
}

// Each entry registers one picture during static initialization; its name becomes the PNG file
// name and the name used to select it on the command line.
const screenshots::Registration registrations[] = {
    screenshots::Registration{{QStringLiteral("panel-tracking"), [] { return panel(tracking()); }}},
    screenshots::Registration{{QStringLiteral("panel-busy-day"), busyDay}},
    screenshots::Registration{{QStringLiteral("panel-signed-out"), signedOut}},
    screenshots::Registration{{QStringLiteral("panel-paused"), paused}},
    screenshots::Registration{{QStringLiteral("panel-windows-unreadable"), unreadable}},
    screenshots::Registration{{QStringLiteral("assign-sheet"), assignSheet}},
};

} // namespace
