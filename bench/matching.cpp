// Matching speed: one match against vocabularies of growing size, and the
// rebuild of a typical vocabulary.
#include "matching/Matcher.h"

#include <benchmark/benchmark.h>

using namespace daxo;

namespace {

// Made-up but word-like names, distinct for every n, so that the index grows
// with the vocabulary.
QString word(int n)
{
    static const char* const syllables[] = {"ba", "ke", "lo", "mi", "nu", "ra", "so", "ti", "vu", "wen",
                                            "dar", "fel", "gor", "hal", "jun", "kir", "lem", "mor", "nis", "pol"};
    QString w;
    for (int i = 0; i < 2 || n > 0; ++i, n /= 20)
        w += QString::fromLatin1(syllables[n % 20]);
    w[0] = w[0].toUpper();
    return w;
}

Vocabulary makeVocabulary(int projects, int contacts, int companies)
{
    Vocabulary v;
    for (int i = 0; i < projects; ++i) {
        v.projects.append({QStringLiteral("F-%1").arg(i), word(i) + " Residence",
                           QStringLiteral("%1 %2 Lane, Springfield").arg(i + 1).arg(word(3 * i + 7))});
    }
    // Clients share surnames with projects; some companies share streets.
    for (int i = 0; i < contacts; ++i)
        v.contacts.append({word(5 * i + 11) + " " + word(i * 7 % std::max(projects, 1)), std::nullopt});
    for (int i = 0; i < companies; ++i) {
        v.companies.append({word(13 * i + 3) + " Builders",
                            QStringLiteral("%1 %2 Road").arg(i + 2).arg(word((3 * i + 7) % (3 * std::max(projects, 1))))});
    }
    v.rebuild();
    return v;
}

MatchInput realisticInput(int projects)
{
    const QString name = word(projects / 2) + " Residence";
    return {"LibreOffice Draw",
            "org.libreoffice.LibreOffice",
            name + " – Kitchen Elevations rev3 – LibreOffice Draw",
            "/home/jo/Projects/" + name + "/Drawings/Kitchen elevations rev3.odg",
            std::nullopt};
}

void BM_Match(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Matcher matcher(makeVocabulary(n, n, n), {});
    const MatchInput input = realisticInput(n);
    if (matcher.match(input).kind != MatchOutcome::Kind::Matched)
        state.SkipWithError("the input should match");
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.match(input));
    state.counters["indexTokens"] = double(matcher.vocabulary().index.size());
}
BENCHMARK(BM_Match)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A document whose words name nothing known, then a title that names the
// project: both stages read their text in full.
void BM_MatchDocumentThenTitle(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Matcher matcher(makeVocabulary(n, n, n), {});
    const MatchInput input{"Document Viewer", "org.gnome.Evince",
                           word(n / 2) + " Residence \u2013 site survey notes.pdf \u2014 Document Viewer",
                           "file:///home/jo/Downloads/Scans/site%20survey%20notes.pdf", std::nullopt};
    const MatchOutcome outcome = matcher.match(input);
    if (outcome.kind != MatchOutcome::Kind::Matched || outcome.result->basis != MatchBasis::Title)
        state.SkipWithError("the title should match");
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.match(input));
}
BENCHMARK(BM_MatchDocumentThenTitle)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A title-only window that names nothing known: every stage runs and fails.
void BM_MatchUnattributedTitle(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Matcher matcher(makeVocabulary(n, n, n), {});
    const MatchInput input{"Firefox", std::nullopt, "Quarterly tax deadlines and filing guide — Mozilla Firefox",
                           std::nullopt, "https://example.org/tax"};
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.match(input));
}
BENCHMARK(BM_MatchUnattributedTitle)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_Rebuild(benchmark::State& state)
{
    Vocabulary v = makeVocabulary(200, 200, 200);
    for (auto _ : state) {
        v.rebuild();
        benchmark::DoNotOptimize(v.index.size());
    }
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

// One pasted-in name of the given KB, every word distinct: the rebuild must
// stay linear in the length of a name.
void BM_RebuildLongName(benchmark::State& state)
{
    Vocabulary v;
    QString name;
    for (int i = 0; name.size() < state.range(0) * 1024; ++i)
        name += word(i + 400) + u' ';
    v.projects.append({QStringLiteral("F-long"), name, std::nullopt});
    for (auto _ : state) {
        v.rebuild();
        benchmark::DoNotOptimize(v.index.size());
    }
    state.counters["nameBytes"] = double(name.size());
    state.counters["indexTokens"] = double(v.index.size());
}
BENCHMARK(BM_RebuildLongName)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
