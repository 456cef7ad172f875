#include "capture/RecentFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// As GLib writes it: microseconds, quoted Exec lines, one application a file.
QByteArray xbel(const QList<std::tuple<QString, QString, QString>>& files)
{
    QByteArray text = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
)";
    for (const auto& [href, visited, exec] : files) {
        text += QStringLiteral(R"(  <bookmark href="%1" added="2026-12-01T09:00:00.100000Z" modified="%2" visited="%2">
    <info><metadata owner="http://freedesktop.org">
      <mime:mime-type type="text/plain"/>
      <bookmark:applications>
        <bookmark:application name="X" exec="&apos;%3 %u&apos;" modified="%2" count="1"/>
      </bookmark:applications>
    </metadata></info>
  </bookmark>
)").arg(href, visited, exec).toUtf8();
    }
    return text + "</xbel>\n";
}

QDateTime at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

TEST(RecentFilesRecord, GtkRecordGivesLocalFilesTheirProgramsAndLatestVisit)
{
    const auto files = recent::parseXbel(xbel({
        {"file:///home/a/Okafor%20plan.svg", "2026-12-13T10:00:00.936975Z", "org.inkscape.Inkscape"},
        {"https://example.com/page", "2026-12-13T10:00:00Z", "firefox"},
        {"file:///home/a/notes.txt", "2026-12-13T11:30:00Z", "/usr/bin/mousepad"},
    }));
    ASSERT_EQ(files.size(), 2u) << "only local files";
    EXPECT_EQ(files[0], (RecentFile{"/home/a/Okafor plan.svg", at("2026-12-13T10:00:00Z"), {"org.inkscape.Inkscape"}}));
    EXPECT_EQ(files[1], (RecentFile{"/home/a/notes.txt", at("2026-12-13T11:30:00Z"), {"mousepad"}}));

    EXPECT_TRUE(recent::parseXbel("<xbel><bookmark href=").empty()) << "a broken record reads as empty";
    EXPECT_EQ(recent::programOf("'evince %u'"), "evince");
    EXPECT_EQ(recent::programOf("\"/opt/krita/bin/krita\" %f"), "krita");
    EXPECT_EQ(recent::programOf(""), "");

    const auto kde = recent::parseKdeEntry("[Desktop Entry]\nName=loft.kra\nType=Link\nURL[$e]=file:///home/a/loft.kra\n",
                                           at("2026-12-13T12:00:00Z"));
    EXPECT_EQ(kde, (RecentFile{"/home/a/loft.kra", at("2026-12-13T12:00:00Z"), {}}));
    EXPECT_EQ(recent::parseKdeEntry("[Desktop Entry]\nURL=https://example.com\n", {}), std::nullopt);
}

TEST(RecentFilesRecord, FrontApplicationsFilesFirstThenTheLatestVisitWithTheNameAsAWhole)
{
    const std::vector<RecentFile> files = {
        {"/old/plan.svg", at("2026-12-13T08:00:00Z"), {"inkscape"}},
        {"/new/plan.svg", at("2026-12-13T09:00:00Z"), {"inkscape"}},
        {"/viewer/plan.svg", at("2026-12-13T10:00:00Z"), {"eog"}},
        {"/kde/plan.svg", at("2026-12-13T11:00:00Z"), {}},
        {"/x/an.svg", at("2026-12-13T12:00:00Z"), {"inkscape"}},
    };
    const QString title = QStringLiteral("plan.svg - Inkscape");
    const auto shown = recent::shownIn(files, title);
    ASSERT_EQ(shown.size(), 4u) << "an.svg is not the name shown, only part of a word";
    EXPECT_EQ(recent::pick(shown, {"inkscape"}), "/new/plan.svg");
    EXPECT_EQ(recent::pick(shown, {"INKSCAPE"}), "/new/plan.svg") << "programs compare without case";
    EXPECT_EQ(recent::pick(shown, {"gimp"}), "/kde/plan.svg") << "no file of the front one: the latest";
    EXPECT_TRUE(recent::shownIn(files, QStringLiteral("myplan.svg - Inkscape")).empty());
    EXPECT_TRUE(recent::shownIn(files, QStringLiteral("plan.svgz - Inkscape")).empty());
}

TEST(RecentFilesRecord, ReadsTheRecordsAgainOnlyWhenTheyChange)
{
    QTemporaryDir home;
    const QString record = home.filePath("recently-used.xbel");
    RecentFiles files(nullptr, home.path());
    // The test process is the front application; its program is the test's.
    const FrontApplication self{QStringLiteral("Test"), std::nullopt, qint32(QCoreApplication::applicationPid())};
    const QString title = QStringLiteral("Okafor plan.svg - Inkscape");
    EXPECT_EQ(files.documentFor(self, title), std::nullopt) << "no record yet";

    write(record, xbel({{"file:///a/Okafor%20plan.svg", "2026-12-13T10:00:00Z", "inkscape"}}));
    EXPECT_EQ(files.documentFor(self, title), "/a/Okafor plan.svg");

    // A record of another size is read again at once.
    write(record, xbel({{"file:///b/Okafor%20plan.svg", "2026-12-13T10:00:00Z", "inkscape"},
                        {"file:///c/x.txt", "2026-12-13T10:00:00Z", "mousepad"}}));
    EXPECT_EQ(files.documentFor(self, title), "/b/Okafor plan.svg");

    // KDE's record: one entry a file; the latest visit wins over GTK's.
    QDir(home.path()).mkdir("RecentDocuments");
    write(home.filePath("RecentDocuments/Okafor plan.svg.desktop"),
          "[Desktop Entry]\nType=Link\nURL[$e]=file:///kde/Okafor%20plan.svg\n");
    EXPECT_EQ(files.documentFor(self, title), "/kde/Okafor plan.svg");

    // A program of the front application (here: its bundle id) wins over a later visit.
    const FrontApplication inkscape{QStringLiteral("Inkscape"), QStringLiteral("inkscape"), 0};
    EXPECT_EQ(files.documentFor(inkscape, title), "/b/Okafor plan.svg");

    EXPECT_EQ(files.documentFor(self, QStringLiteral("Untitled - Inkscape")), std::nullopt);
    EXPECT_EQ(files.documentFor(self, QString()), std::nullopt);
}
