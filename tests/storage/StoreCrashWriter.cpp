// Writes sessions and blocks to the database at argv[1] without end, as the
// pipeline does, and prints each session id once its writes are committed.
// The crash test kills it at an arbitrary moment.
#include "common/Uuid.h"
#include "storage/Store.h"

#include <cstdio>

using namespace daxo;

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Store store(QString::fromLocal8Bit(argv[1]));
    QDateTime t = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    for (;;) {
        Session s;
        s.id = newUuidText();
        s.appName = QStringLiteral("Writer");
        s.title = QStringLiteral("A long enough window title to make the rows realistic");
        s.startedAt = t;
        s.endedAt = t.addSecs(120);
        s.folderUuid = QStringLiteral("folder");
        s.confidence = 0.9;
        s.matchedTerms = {QStringLiteral("alpha"), QStringLiteral("beta")};
        store.insert(s);
        ActivityBlock b{newUuidText(), s.startedAt, s.endedAt, s.appName, QStringLiteral("other"), *s.folderUuid, 0.9,
                        s.matchedTerms, std::nullopt, 108, true, std::nullopt, std::nullopt};
        store.upsert(b);
        s.blockId = b.clientBlockId;
        store.update(s);
        std::printf("%s\n", qPrintable(s.id));
        std::fflush(stdout);
        t = t.addSecs(120);
    }
}
