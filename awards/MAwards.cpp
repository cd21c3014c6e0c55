/*
 * Keeps one shared status matrix per award type, made on first request, and hands lists of them to
 * a common build over a selection of the log. It also formats QSOs as tab-separated lines and
 * gathers them into a text without repeats.
 */
#include "awards/MAwards.h"

#include "awards/AwardsStatus.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "platform/RtError.h"

#include <array>
#include <memory>

namespace MAwards {

namespace {

// Eight slots let the type serve as the index; 0 and 6 stay empty. Callers check IsMatrixType
// before indexing.
std::array<std::unique_ptr<AwardsStatus>, 8>& Cache()
{
    static std::array<std::unique_ptr<AwardsStatus>, 8> matrices;
    return matrices;
}

bool IsMatrixType(int type)
{
    return (type >= AwardsStatus::AwardDXCC && type <= AwardsStatus::AwardCounties) || type == AwardsStatus::AwardChallenge;
}

}  // namespace

// A new matrix has its shape but no QSOs until a build. The reference holds until
// AwardsStatusReset destroys the matrix.
AwardsStatus& AwardsStatusFor(int iAwardType)
{
    if (!IsMatrixType(iAwardType))
        throw RtException(RtErr::SubscriptOutOfRange);
    std::unique_ptr<AwardsStatus>& entry = Cache()[size_t(iAwardType)];
    if (!entry) {
        entry = std::make_unique<AwardsStatus>();
        entry->Initialize(iAwardType);
    }
    return *entry;
}

// Never creates one: null means an unsupported type or a matrix not yet requested.
AwardsStatus* oAwardsStatus(int iAwardType)
{
    return IsMatrixType(iAwardType) ? Cache()[size_t(iAwardType)].get() : nullptr;
}

void AwardsStatusReset()
{
    for (auto& entry : Cache())
        entry.reset();
}

bool AwardsStatusBuild(const QList<int>& iAwardTypes, LogRecords& oRecords, bool bIncludeLOTW)
{
    // An unsupported type throws here, before anything is built.
    std::vector<AwardsStatus*> matrices;
    for (int type : iAwardTypes)
        matrices.push_back(&AwardsStatusFor(type));
    return AwardsStatus::CreateSummaries(matrices, oRecords, bIncludeLOTW);
}

// Missing values become blanks of a fixed width: a date of 0 or less gives eight, a negative time
// four. Time 905 becomes "0905" and midnight, 0, "0000".
QString RecordLine(int32_t lDate, int iTime, const QString& sCall, const QString& sFront, const QString& sBack)
{
    QString date = lDate > 0 ? MTime::NumberToDate(lDate, TavoInfo::Current().bEuroDate) : QString(8, QLatin1Char(' '));
    if (!sFront.isEmpty())
        date = sFront + QLatin1Char('\t') + date;
    const QString time = iTime >= 0 ? QStringLiteral("%1").arg(iTime, 4, 10, QLatin1Char('0')) : QString(4, QLatin1Char(' '));
    QString line = date + QStringLiteral("\t    ") + time + QLatin1Char('\t') + sCall;
    if (!sBack.isEmpty())
        line += QLatin1Char('\t') + sBack;
    return line;
}

void RecordTextAdd(QString& sText, const QString& sLine)
{
    // The break goes before the line, so a text that began empty starts with one.
    if (!sText.contains(sLine))
        sText += QStringLiteral("\r\n") + sLine;
}

void RecordText(LogRecords& oRecords, QString& sText, const QString& sFront, const QString& sBack)
{
    const QVariant date = oRecords.GetField(QStringLiteral("DATE"));
    const QVariant time = oRecords.GetField(QStringLiteral("TIME"));
    // A null time becomes -1, not 0, because 0 is midnight; a null date becomes 0, which
    // RecordLine prints as blanks.
    const int32_t lDate = date.isValid() && !date.isNull() ? int32_t(date.toLongLong()) : 0;
    const int iTime = time.isValid() && !time.isNull() ? int(time.toLongLong()) : -1;
    RecordTextAdd(sText, RecordLine(lDate, iTime, oRecords.GetStringField(QStringLiteral("CALL")), sFront, sBack));
}

}  // namespace MAwards
