// Opening the panel: from the click's handler to the window painted, with a
// full day on it (six projects, nine unmatched groups). Run it on the display
// a user has (scripts/test-desktop gives Xvfb) or with -platform offscreen.
#include "ui/panel/PanelContent.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"

#include "RunWithQt.h"

#include <QApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace daxo;
using namespace daxo::ui;

namespace {

PanelInputs fullDay()
{
    PanelInputs in;
    in.signedIn = true;
    in.needsOnboarding = false;
    in.email = QStringLiteral("studio@example.test");
    in.statusLine = QStringLiteral("Tracking LibreOffice Draw");
    in.status = SamplerStatus::tracking(QStringLiteral("LibreOffice Draw"));
    in.hasProjects = true;
    in.version = QStringLiteral("1.0.0");
    in.lastUploadAt = QDateTime::currentDateTime().addSecs(-120);
    const QStringList apps = {QStringLiteral("LibreOffice Draw"), QStringLiteral("Firefox"), QStringLiteral("GIMP"),
                              QStringLiteral("Thunderbird"), QStringLiteral("FreeCAD")};
    for (int i = 0; i < 6; ++i)
        in.todayByProject.append({QStringLiteral("F%1").arg(i), QStringLiteral("Project number %1").arg(i + 1),
                                  3600.0 - i * 400, apps.mid(0, 1 + i % apps.size())});
    for (int i = 0; i < 9; ++i) {
        UnattributedGroup g;
        g.appName = apps[i % apps.size()];
        g.detail = QStringLiteral("document-%1.odg").arg(i);
        g.key = g.appName + u'|' + *g.detail;
        g.seconds = 900 - i * 60;
        in.unattributed.append(g);
        in.todayUnattributedSeconds += g.seconds;
    }
    return in;
}

// Counts the window's paints; a paint ends within the event it arrives in.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

const QRect iconAt(1200, 0, 24, 24);

// Opens `panel` as the icon's click does and returns once it was painted.
void openAndPaint(PanelWindow& panel, PaintCounter& counter)
{
    const int before = counter.paints;
    panel.showAsPopup(iconAt);
    while (counter.paints == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void closePanel(PanelWindow& panel)
{
    panel.hide();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Opens a panel made anew each time, as `prepare` leaves it: its window does
// not exist yet. Making, closing and deleting it are not timed.
void measureFirstOpenings(benchmark::State& state, const std::function<void(PanelWindow&)>& prepare)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<PanelWindow>();
        prepare(*panel);
        PaintCounter counter;
        panel->view()->installEventFilter(&counter);
        state.ResumeTiming();
        openAndPaint(*panel, counter);
        state.PauseTiming();
        closePanel(*panel);
        panel.reset();
        state.ResumeTiming();
    }
}

// Opens `panel` again and again after a first opening; closing it is not timed.
void measureOpenings(benchmark::State& state, PanelWindow& panel)
{
    PaintCounter counter;
    panel.view()->installEventFilter(&counter);
    openAndPaint(panel, counter);
    closePanel(panel);
    for (auto _ : state) {
        openAndPaint(panel, counter);
        state.PauseTiming();
        closePanel(panel);
        state.ResumeTiming();
    }
}

// The first opening of a panel made at start.
void BM_FirstOpen(benchmark::State& state)
{
    const PanelContent content = panelContent(fullDay());
    measureFirstOpenings(state, [&](PanelWindow& panel) { panel.view()->setContent(content); });
}

// The first opening as the shell makes it: the panel made at start shows the
// setup prompt and is filled in with the day as it opens.
void BM_FirstOpenFilledIn(benchmark::State& state)
{
    const PanelContent content = panelContent(fullDay());
    measureFirstOpenings(state, [&](PanelWindow& panel) {
        QObject::connect(&panel, &PanelWindow::aboutToShow, [&] { panel.view()->setContent(content); });
    });
}

// Every later opening.
void BM_OpenAgain(benchmark::State& state)
{
    PanelWindow panel;
    panel.view()->setContent(panelContent(fullDay()));
    measureOpenings(state, panel);
}

// A later opening after the day moved on: the shell fills the panel in as it
// opens (the running project's hours and the upload time changed).
void BM_OpenAgainAMinuteLater(benchmark::State& state)
{
    PanelInputs later = fullDay();
    later.todayByProject[0].seconds += 60;
    later.lastUploadAt = later.lastUploadAt->addSecs(60);
    const PanelContent contents[] = {panelContent(fullDay()), panelContent(later)};
    int next = 0;
    PanelWindow panel;
    QObject::connect(&panel, &PanelWindow::aboutToShow, [&] {
        panel.view()->setContent(contents[next]);
        next = 1 - next;
    });
    measureOpenings(state, panel);
}

} // namespace

BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstOpenFilledIn)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAgainAMinuteLater)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return daxo::bench::runWithQt<QApplication>(argc, argv);
}
