// Any recording through the replay line reader: it reads every line or names
// the first bad one, and the lines it returns keep time order, with times the
// database can keep.
#include "FuzzInput.h"

#include "Command.h"
#include "commands/Recording.h"
#include "common/Iso.h"

#include <QBuffer>

using namespace daxo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = fuzz::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<daxoctl::RecordedLine> lines;
    try {
        lines = daxoctl::readRecording(buffer);
    } catch (const daxoctl::UsageError& e) {
        fuzz::require(QByteArray(e.what()).startsWith("line "), "a bad recording names its line");
        return 0;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        fuzz::require(iso::isWritable(lines[i].at) && lines[i].at.timeSpec() == Qt::UTC, "a line's time is writable UTC");
        fuzz::require(i == 0 || lines[i - 1].at <= lines[i].at, "lines keep time order");
        if (const auto* status = std::get_if<daxoctl::RecordedStatus>(&lines[i].what))
            fuzz::require(status->status.kind != SamplerStatus::Kind::Paused || iso::isWritable(status->status.until),
                          "a pause ends at a writable time");
    }
    return 0;
}
