#include "labelapp/core/LabelTable.h"

#include "labelapp/core/DescriptionLookup.h"
#include "labelapp/core/LabelError.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

namespace labelapp {

namespace {

    enum Type { textType, floatType, dateTimeType, integerType, lookupType };

    struct FieldInfo {
        const char* name;
        Type type;
        int slot; // text or number slot
        int size; // bytes of a text
    };

    constexpr std::array<FieldInfo, kLabelFieldCount> fields { {
        { "ITEM", textType, 0, 20 },
        { "DESCR", textType, 1, 50 },
        { "CATEGORY", textType, 2, 40 },
        { "QUANTITY", floatType, 0, 0 },
        { "PRICE1", floatType, 1, 0 },
        { "CURR", textType, 3, 5 },
        { "COST", floatType, 2, 0 },
        { "OLD_COST", floatType, 3, 0 },
        { "EXP_DATE", dateTimeType, 0, 0 },
        { "ID", integerType, 0, 0 },
        { "PACK", floatType, 4, 0 },
        { "descr1", lookupType, 0, 50 },
        { "sttype", textType, 4, 20 },
    } };

    const FieldInfo& info(LabelField field) { return fields.at(static_cast<std::size_t>(field)); }
    std::uint16_t bit(LabelField field) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(field)); }
    constexpr std::uint16_t allNull = (1u << kLabelFieldCount) - 1;

    // Most label text is ASCII, which needs no converter.
    QString decodeAnsi(std::string_view bytes)
    {
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return QString::fromStdU16String(platform::fromAnsi(bytes));
    }

} // namespace

LabelTable::LabelTable() { buffer_.nullMask = allNull; }

int LabelTable::fieldSize(LabelField field) { return info(field).type == textType ? info(field).size : 0; }

void LabelTable::open()
{
    close();
    open_ = true;
}

void LabelTable::close()
{
    open_ = false;
    inserting_ = false;
    runs_ = {};
    pool_ = {};
    recordCount_ = 0;
    lastRun_ = 0;
}

void LabelTable::insert()
{
    if (!open_)
        throw LabelError("Cannot perform this operation on a closed dataset");
    buffer_ = Buffer {};
    buffer_.nullMask = allNull;
    inserting_ = true;
}

void LabelTable::requireInserting() const
{
    if (!inserting_)
        throw LabelError("Dataset not in edit or insert mode");
}

void LabelTable::requireType(LabelField field, int type) const
{
    requireInserting();
    const FieldInfo& f = info(field);
    if (f.type == lookupType)
        throw LabelError(std::string("Field '") + f.name + "' cannot be modified");
    if (f.type != type)
        throw LabelError(std::string("Field '") + f.name + "' is not of this type");
}

void LabelTable::setText(LabelField field, std::string_view ansi)
{
    requireType(field, textType);
    const FieldInfo& f = info(field);
    const auto slot = static_cast<std::size_t>(f.slot);
    const std::size_t length = std::min(ansi.size(), static_cast<std::size_t>(f.size));
    std::memcpy(buffer_.text[slot].data(), ansi.data(), length);
    buffer_.textLength[slot] = static_cast<std::uint8_t>(length);
    if (length == 0)
        buffer_.nullMask |= bit(field);
    else
        buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setNumber(LabelField field, double value)
{
    requireType(field, floatType);
    buffer_.number[static_cast<std::size_t>(info(field).slot)] = value;
    buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setInteger(LabelField field, std::int32_t value)
{
    requireType(field, integerType);
    buffer_.id = value;
    buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setDateTime(LabelField field, const QDateTime& value)
{
    requireType(field, dateTimeType);
    if (!value.isValid()) {
        setNull(field);
        return;
    }
    buffer_.dateMs = QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch();
    buffer_.nullMask &= static_cast<std::uint16_t>(~bit(field));
}

void LabelTable::setNull(LabelField field)
{
    requireInserting();
    if (info(field).type == lookupType)
        throw LabelError(std::string("Field '") + info(field).name + "' cannot be modified");
    buffer_.nullMask |= bit(field);
    if (info(field).type == textType)
        buffer_.textLength[static_cast<std::size_t>(info(field).slot)] = 0;
}

std::string_view LabelTable::text(const Run& run, int slot) const
{
    const auto s = static_cast<std::size_t>(slot);
    return std::string_view(pool_).substr(run.textOffset[s], run.textLength[s]);
}

// Null fields hold no value in the buffer, so masks and values compare as
// they stand; numbers compare by their bits (-0 and NaN stay what they are).
bool LabelTable::sameAsLastRun() const
{
    if (runs_.empty())
        return false;
    const Run& last = runs_.back();
    if (last.nullMask != buffer_.nullMask || last.id != buffer_.id || last.dateMs != buffer_.dateMs)
        return false;
    for (std::size_t i = 0; i < kNumbers; ++i)
        if (std::bit_cast<std::uint64_t>(last.number[i]) != std::bit_cast<std::uint64_t>(buffer_.number[i]))
            return false;
    for (int i = 0; i < kTexts; ++i)
        if (text(last, i) != std::string_view(buffer_.text[i].data(), buffer_.textLength[i]))
            return false;
    return true;
}

void LabelTable::post()
{
    requireInserting();
    if (recordCount_ == std::numeric_limits<std::int32_t>::max())
        throw LabelError("The label table cannot hold more records");
    if (!sameAsLastRun()) {
        Run run {};
        run.firstRecord = recordCount_;
        run.nullMask = buffer_.nullMask;
        run.id = buffer_.id;
        run.number = buffer_.number;
        run.dateMs = buffer_.dateMs;
        for (std::size_t i = 0; i < kTexts; ++i) {
            const std::string_view value(buffer_.text[i].data(), buffer_.textLength[i]);
            run.textLength[i] = buffer_.textLength[i];
            // The same text as the run before (the item code of a row whose
            // price changed, say) is stored once.
            if (!runs_.empty() && text(runs_.back(), static_cast<int>(i)) == value) {
                run.textOffset[i] = runs_.back().textOffset[i];
                continue;
            }
            if (pool_.size() + value.size() > std::numeric_limits<std::uint32_t>::max())
                throw LabelError("The label table cannot hold more text");
            run.textOffset[i] = static_cast<std::uint32_t>(pool_.size());
            pool_.append(value);
        }
        runs_.push_back(run);
    }
    ++recordCount_;
    inserting_ = false;
}

const LabelTable::Run& LabelTable::runOf(int record) const
{
    const auto inRun = [&](std::size_t r) {
        const std::int32_t end = r + 1 < runs_.size() ? runs_[r + 1].firstRecord : recordCount_;
        return record >= runs_[r].firstRecord && record < end;
    };
    if (lastRun_ < runs_.size() && inRun(lastRun_))
        return runs_[lastRun_];
    if (lastRun_ + 1 < runs_.size() && inRun(lastRun_ + 1))
        return runs_[++lastRun_];
    const auto it = std::upper_bound(
        runs_.begin(), runs_.end(), record, [](int rec, const Run& run) { return rec < run.firstRecord; });
    lastRun_ = static_cast<std::size_t>(it - runs_.begin()) - 1;
    return runs_[lastRun_];
}

QStringList LabelTable::FieldNames() const
{
    QStringList names;
    for (const FieldInfo& f : fields)
        names << QString::fromLatin1(f.name);
    return names;
}

std::string LabelTable::textBytes(int record, LabelField field) const
{
    if (record < 0 || record >= recordCount_ || info(field).type != textType)
        return {};
    return std::string(text(runOf(record), info(field).slot));
}

QVariant LabelTable::Value(int record, int field) const
{
    if (record < 0 || record >= recordCount_ || field < 0 || field >= kLabelFieldCount)
        return {};
    const Run& run = runOf(record);
    const auto f = static_cast<LabelField>(field);
    const FieldInfo& fi = info(f);
    if (fi.type == lookupType) {
        if (!lookup_ || (run.nullMask & bit(LabelField::ITEM)))
            return {};
        const std::optional<std::string> found = lookup_->description(text(run, info(LabelField::ITEM).slot));
        if (!found || found->empty())
            return {};
        return decodeAnsi(std::string_view(*found).substr(0, static_cast<std::size_t>(fi.size)));
    }
    if (run.nullMask & bit(f))
        return {};
    switch (fi.type) {
    case textType:
        return decodeAnsi(text(run, fi.slot));
    case floatType:
        return run.number[static_cast<std::size_t>(fi.slot)];
    case integerType:
        return run.id;
    case dateTimeType: {
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(run.dateMs, Qt::UTC);
        return QDateTime(utc.date(), utc.time());
    }
    default:
        return {};
    }
}

} // namespace labelapp
