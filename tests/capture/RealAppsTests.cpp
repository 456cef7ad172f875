// Real document programs on the test desktop (Mousepad, Evince, Inkscape)
// open real files, and daxoctl probe (the sampler over the real desktop
// layers) must tell which file each window shows, although none of them
// names it over AT-SPI. Run under scripts/test-desktop.
#include "support/Daxoctl.h"
#include "support/DesktopProgram.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace daxo;
using test::field;
using test::text;

namespace {

// The smallest PDF that viewers open: one empty page.
QByteArray onePagePdf()
{
    // The objects are the catalog, a page tree with one kid, and a 200 by 200 page. Each object's
    // number is its index plus one, which the references 2 0 R and 3 0 R rely on.
    const QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each offset is taken before its object is appended, so it is the byte position of "N 0
        // obj". The header is 9 bytes, so object 1 starts at 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // The byte position where the table starts, which startxref at the end points to.
    const qsizetype xref = pdf.size();
    // The table has one more entry than there are objects, for free object 0. Each in-use entry is
    // its offset padded to ten digits, so 9 becomes 0000000009.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

struct RealProgram {
    const char* program;
    const char* windowClass;
    const char* fileName;
    QByteArray content;
};

const QList<RealProgram> programs = {
    {"mousepad", "mousepad", "Okafor site notes.txt", "Stair at the north wall.\n"},
    {"evince", "evince", "Okafor site plan.pdf", onePagePdf()},
    {"inkscape", "Inkscape", "Okafor loft.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><rect width=\"50\" height=\"50\"/></svg>\n"},
};

QJsonObject probeOnce()
{
    return QJsonDocument::fromJson(test::daxoctl({"probe"}).out.toUtf8()).object();
}

QJsonObject probeUntil(const std::function<bool(const QJsonObject&)>& done)
{
    return test::probeUntil(probeOnce, done);
}

// Reads an X window's title through xdotool; a failed or timed-out run gives an empty string.
QString windowName(const QString& window)
{
    QProcess name;
    name.start("xdotool", {"getwindowname", window});
    name.waitForFinished(5000);
    return QString::fromUtf8(name.readAllStandardOutput()).trimmed();
}

class RealApps : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsSet("DAXO_TEST_DESKTOP_INNER"))
            GTEST_SKIP() << "run under scripts/test-desktop";
    }

    // The file, written into a folder of this test.
    QString file(const RealProgram& p)
    {
        // Each call writes the file again from p.content. If the open fails, the failure is
        // recorded but the path is still returned.
        const QString path = m_dir.filePath(QString::fromUtf8(p.fileName));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.content);
        return path;
    }

    // The program's path, or empty (and the test skipped) when it is not installed.
    static QString installed(const RealProgram& p)
    {
        return QStandardPaths::findExecutable(QString::fromUtf8(p.program));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(RealApps, EachProgramsDocumentComesFromTheRecentFilesRecord)
{
    // The programs run one after another. A missing program skips the rest of the test, including
    // the programs listed after it, because GTEST_SKIP returns from the test body.
    for (const RealProgram& p : programs) {
        SCOPED_TRACE(p.program);
        const QString program = installed(p);
        if (program.isEmpty())
            GTEST_SKIP() << p.program << " is not installed (scripts/setup installs it)";
        const QString path = file(p);
        test::DesktopProgram running(program, {path}, QString::fromUtf8(p.windowClass));
        // Waits on documentPath alone; the title is checked only in the sample that ends the wait.
        const QJsonObject seen = probeUntil([&](const QJsonObject& o) { return field(o, "documentPath") == path; });
        EXPECT_EQ(field(seen, "status"), "tracking") << text(seen);
        EXPECT_EQ(field(seen, "documentPath"), path) << text(seen);
        EXPECT_TRUE(field(seen, "title").contains(QString::fromUtf8(p.fileName))) << text(seen);
    }
}

TEST_F(RealApps, AnUnsavedChangeLeavesTheWindowAsItWas)
{
    const RealProgram& mousepad = programs[0];
    const QString program = installed(mousepad);
    if (program.isEmpty())
        GTEST_SKIP() << "mousepad is not installed (scripts/setup installs it)";
    const QString path = file(mousepad);
    test::DesktopProgram running(program, {path}, QString::fromUtf8(mousepad.windowClass));
    const QJsonObject saved = probeUntil([&](const QJsonObject& o) { return field(o, "documentPath") == path; });
    ASSERT_EQ(field(saved, "documentPath"), path) << text(saved);

    QProcess type;
    // xdotool types into whichever window has the keyboard focus.
    type.start("xdotool", {"type", "x"});
    type.waitForFinished(10000);
    // Waits up to ten seconds, checking every 100 ms, for the leading '*'.
    QDeadlineTimer deadline(10000);
    while (!windowName(running.window()).startsWith(u'*') && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(windowName(running.window()).startsWith(u'*')) << "Mousepad marks the change in its title";

    // One sample, not a poll: the title and path must already match the saved ones, so the '*' in
    // the window title is not passed on.
    const QJsonObject changed = probeOnce();
    EXPECT_EQ(field(changed, "title"), field(saved, "title")) << text(changed);
    EXPECT_EQ(field(changed, "documentPath"), path) << text(changed);
}

TEST_F(RealApps, WithoutARecordTheTitleNamesTheDocumentBesideNoPath)
{
    const RealProgram& evince = programs[1];
    const QString program = installed(evince);
    if (program.isEmpty())
        GTEST_SKIP() << "evince is not installed (scripts/setup installs it)";
    const QString path = file(evince);
    test::DesktopProgram running(program, {path}, QString::fromUtf8(evince.windowClass));
    ASSERT_EQ(field(probeUntil([&](const QJsonObject& o) { return field(o, "documentPath") == path; }), "documentPath"),
              path);

    // The test desktop's own data home: the user's record is not touched.
    ASSERT_TRUE(QFile::remove(qEnvironmentVariable("XDG_DATA_HOME") + "/recently-used.xbel"));
    const QJsonObject seen = probeOnce();
    EXPECT_TRUE(seen.value("documentPath").isNull()) << text(seen);
    EXPECT_EQ(field(seen, "documentName"), QString::fromUtf8(evince.fileName)) << text(seen);
}
