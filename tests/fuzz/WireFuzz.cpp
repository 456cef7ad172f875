// Every wire record read from any document: the first byte picks the record,
// the rest is the document. What decodes must encode to a document that
// decodes again to the same encoding: the client re-sends what it read.
#include "FuzzInput.h"

#include "backend/Wire.h"

#include <QJsonDocument>
#include <array>

using namespace daxo;
using namespace daxo::wire;

namespace {

template<typename Record>
QJsonObject encode(const Record& record)
{
    return record.toJson();
}

QJsonObject encode(const MatcherRule& rule)
{
    return toJson(rule);
}

QByteArray text(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

template<typename Record, Record (*decode)(const lenient::Value&)>
void roundTrip(const QByteArray& document)
{
    Record first;
    try {
        first = decode(lenient::Value::document(document));
    } catch (const lenient::DecodingError&) {
        return;
    }
    const QByteArray encoded = text(encode(first));
    // A DecodingError here escapes: the record's own encoding must read back.
    const Record second = decode(lenient::Value::document(encoded));
    fuzz::require(text(encode(second)) == encoded, "a decoded record encodes the same after a round trip");
}

using Reader = void (*)(const QByteArray&);
constexpr std::array<Reader, 12> readers{
    &roundTrip<TokenPair, &TokenPair::fromJson>,
    &roundTrip<RegisterDeviceIn, &RegisterDeviceIn::fromJson>,
    &roundTrip<DeviceOut, &DeviceOut::fromJson>,
    &roundTrip<BlockIn, &BlockIn::fromJson>,
    &roundTrip<IngestIn, &IngestIn::fromJson>,
    &roundTrip<IngestOut, &IngestOut::fromJson>,
    &roundTrip<RuleIn, &RuleIn::fromJson>,
    &roundTrip<FolderRow, &FolderRow::fromJson>,
    &roundTrip<FolderPage, &FolderPage::fromJson>,
    &roundTrip<ContactRow, &ContactRow::fromJson>,
    &roundTrip<CompanyRow, &CompanyRow::fromJson>,
    &roundTrip<AppcastEntry, &AppcastEntry::fromJson>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray document = fuzz::bytes(data + 1, size - 1);
    const std::size_t pick = data[0] % (readers.size() + 1);
    if (pick == readers.size())
        roundTrip<MatcherRule, &matcherRuleFromWire>(document);
    else
        readers[pick](document);
    return 0;
}
