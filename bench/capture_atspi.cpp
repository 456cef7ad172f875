// The AT-SPI window read on browser-like trees of 400 elements, served by
// the stand-in accessible application. Run under scripts/test-desktop:
//   scripts/test-desktop build/bench/bench_capture_atspi
#include "capture/AtspiReader.h"

#include "RunWithQt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <memory>

using namespace daxo;

namespace {

// Times AtspiReader's focusedWindow on accessibility trees of 400 elements that are built here as
// JSON. StandIn writes a tree to a temporary file and starts the program found by fixturePath on
// it, and run then reads that program's window through the accessibility bus once per iteration.
// node, buttons and page build the trees, while browser and ordinary give the two window shapes,
// with and without a document address. The four benchmarks differ in the tree, in whether a URL is
// wanted, and in whether each read uses a new reader.
QJsonObject node(const QString& role, const QString& name, const QJsonArray& children = {})
{
    return {{"role", role}, {"name", name}, {"children", children}};
}

QJsonArray buttons(int count, const QString& prefix)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(node("push button", prefix + QString::number(i)));
    return out;
}

// Page content: sections of paragraphs and links, `count` elements in all.
QJsonArray page(int count)
{
    QJsonArray sections;
    while (count > 0) {
        // Each section counts as one element plus its items, so a section holds at most ten and
        // the last one takes what is left. For example, page(364) gives 36 sections of 10 and one
        // of 4, 364 in all, and page(1) gives one empty section.
        const int inSection = std::min(count - 1, 9);
        QJsonArray items;
        for (int i = 0; i < inSection; ++i)
            items.append(node(i % 3 ? "label" : "push button", QStringLiteral("item %1").arg(i)));
        sections.append(node("panel", "section", items));
        count -= inSection + 1;
    }
    return sections;
}

// A browser window of 400 elements: tab strip, toolbar with the address
// field, and a page. With an address on its document the search ends there;
// without, it examines all 400.
QJsonObject browser(bool documentHasAddress)
{
    QJsonObject address = node("entry", "Address and search bar");
    address.insert("text", "example.com/plans/house");
    // The page's 364 elements plus 36 around them make 400: frame 1, tab panel with 10 tabs 11,
    // tool bar with 20 buttons and the address field 22, content panel 1 and document 1.
    QJsonObject document = node("document web", "Plans", page(400 - 36));
    if (documentHasAddress)
        document.insert("attributes", QJsonObject{{"URI", "https://example.com/plans/house"}});
    QJsonArray toolbar = buttons(20, "tool ");
    // The address field becomes the tool bar's fourth child, between tool buttons.
    toolbar.insert(3, address);
    QJsonObject window = node("frame", "Plans - Browser", {
        node("panel", "tabs", buttons(10, "tab ")),
        node("tool bar", "", toolbar),
        node("panel", "content", {document}),
    });
    window.insert("active", true);
    return node("application", "browser", {window});
}

// An ordinary application's window of 400 elements and no document.
QJsonObject ordinary()
{
    // The frame plus page(399), which is 39 sections of 10 and one of 9.
    QJsonObject window = node("frame", "Report.txt - Editor", page(399));
    window.insert("active", true);
    return node("application", "editor", {window});
}

QString fixturePath()
{
    // A non-empty environment variable overrides the default path beside the build tree.
    const QString fromEnvironment = qEnvironmentVariable("DAXO_ATSPI_TREE_FIXTURE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QFileInfo(QCoreApplication::applicationDirPath() + "/../tests/capture/atspi_tree_fixture")
        .absoluteFilePath();
}

class StandIn {
public:
    explicit StandIn(const QJsonObject& top)
    {
        file.open();
        file.write(QJsonDocument(top).toJson(QJsonDocument::Compact));
        // The tree is flushed before the process starts, so the program reads all of it.
        file.flush();
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(fixturePath(), {file.fileName()});
        // Output is read until a chunk contains ready. Ten seconds with no output, or the process
        // ending, leaves ready false, and run then skips.
        while (!ready && process.waitForReadyRead(10000))
            ready = process.readAll().contains("ready");
    }
    ~StandIn()
    {
        // Killing and waiting ends the program before the next benchmark starts its own.
        process.kill();
        process.waitForFinished();
    }
    bool ready = false;
    qint32 pid() const { return qint32(process.processId()); }

private:
    QTemporaryFile file;
    QProcess process;
};

// freshReader: every read is a reader's first (joining the bus, looking the
// application up, no remembered document).
void run(benchmark::State& state, const QJsonObject& tree, bool wantsURL, bool freshReader = false)
{
    if (!AtspiReader::busAvailable()) {
        state.SkipWithError("no accessibility bus: run under scripts/test-desktop");
        return;
    }
    StandIn app(tree);
    if (!app.ready) {
        state.SkipWithError("the stand-in application did not start");
        return;
    }
    // One reader serves the whole run, so later reads can use what it kept from the first, unless
    // freshReader replaces it every iteration.
    auto reader = std::make_unique<AtspiReader>();
    for (auto _ : state) {
        if (freshReader)
            reader = std::make_unique<AtspiReader>();
        const auto info = reader->focusedWindow(app.pid(), wantsURL);
        // An empty result, or no URL when one was wanted, ends the benchmark rather than timing a
        // read that found nothing.
        if (!info || (wantsURL && !info->url)) {
            state.SkipWithError("nothing read");
            return;
        }
        benchmark::DoNotOptimize(info);
    }
}

void BM_BrowserDocumentAddress(benchmark::State& state) { run(state, browser(true), true); }
void BM_BrowserAddressFieldOnly400(benchmark::State& state) { run(state, browser(false), true); }
void BM_OrdinaryWindowFirstRead400(benchmark::State& state) { run(state, ordinary(), false, true); }
void BM_OrdinaryWindowNextReads(benchmark::State& state) { run(state, ordinary(), false); }

} // namespace

BENCHMARK(BM_BrowserDocumentAddress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserAddressFieldOnly400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryWindowFirstRead400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryWindowNextReads)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return daxo::bench::runWithQt<QCoreApplication>(argc, argv);
}
