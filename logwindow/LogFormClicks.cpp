// The fill actions of the entry fields (codes 0-23), started by a double-click into a field, by the
// field pop-up menu and by the Edit menu: the date or time now, the rig's frequency or mode, a report
// that suits the mode, a value picked from a list, values from the callbook, or the lookup window.

#include "logwindow/LogForm.h"

#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/MVal.h"
#include "core/StationInfo.h"
#include "core/TavoInfo.h"
#include "logdb/QsoSources.h"
#include "refdata/CountryList.h"
#include "refdata/CountyList.h"
#include "refdata/IOTAForm.h"
#include "refdata/MBandsModes.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"
#include "refdata/ModeSelect.h"
#include "platform/Clock.h"

#include <QLineEdit>

namespace {

void Beep()
{
    MMsgBox::BeepPlay(TavoInfo::Current().lLogBeepType);
}

// Asks the rig once; its trace is on for the rig-debug callsign.
void RigAsk(int64_t& hz, QString& mode)
{
    const TavoInfo& info = TavoInfo::Current();
    const bool debug =
        info.oStationInfo && info.oStationInfo->sMyCallsign.toUpper() == QLatin1String("TRXPROBE");
    QsoSources::RigInfoGet(hz, mode, debug);
}

// The callbook lookup window for a call; a beep for no call.
void LookupShow(const QString& call)
{
    if (call.isEmpty())
        Beep();
    else if (LogForm::Seams().CallbookLookupShow)
        LogForm::Seams().CallbookLookupShow(call);
    else
        LogForm::CommandNotAvailable(QStringLiteral("Callbook Lookup"));
}

}  // namespace

bool LogForm::FieldDoubleClick(int iAction, QLineEdit* ctl, QLineEdit* ctl2, const QDateTime& at)
{
    if (!ctl)
        return false;
    if (iLogMode != 3 && !bDoingEdit) {
        Beep();
        return false;
    }
    bool changed = false;
    try {
        changed = FieldDoubleClickRun(iAction, ctl, ctl2, at);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems with double-click"), QStringLiteral("Double Click"));
        return false;
    }
    // A fill while browsing turns the shown QSO into a modification.
    if (changed && iLogMode == 3 && !bDoingEdit) {
        SetEditMode();
        ctl->setFocus();
        ctl->setCursorPosition(int(ctl->text().size()));
    }
    return changed;
}

bool LogForm::FieldDoubleClickRun(int iAction, QLineEdit* ctl, QLineEdit* ctl2, const QDateTime& at)
{
    const TavoInfo& info = TavoInfo::Current();
    auto now = [&info, &at](int code) {
        return MTime::FormatDateTimeAt(at.isValid() ? at : Clock::NowUtc(), code, info.bEuroDate, QString());
    };
    auto write = [ctl](const QString& text) {
        FieldTextSet(ctl, text);
        return true;
    };
    const MPrefixes::Tables& countries = MPrefixes::Table();
    auto fromCallbook = [this](int type, bool replace) {
        if (FieldsSetFromCallbook(Field(QStringLiteral("CallText"))->text(), type, replace, false))
            return true;
        Beep();
        return false;
    };

    switch (iAction) {
    case 0: return write(now(1));
    case 1: return write(now(6));
    case 2: return write(now(2));
    case 3: return write(now(7));
    case 4:
    case 5: {
        int64_t hz = 0;
        QString mode;
        RigAsk(hz, mode);
        if (iAction == 4 && hz != 0)
            return write(MVal::HzToMHzText(hz, 3));
        if (iAction == 5 && !mode.isEmpty())
            return write(mode);
        // A frequency without a mode: the rig answered in a mode code the reader has no name for. The
        // field keeps what it held, and the operator learns that it is not the rig's mode.
        if (iAction == 5 && hz != 0)
            LogComment(QStringLiteral("The rig's mode could not be named; the Mode field was left as it was"), 0);
        return false;
    }
    case 6: {
        ModeSelect picker(this);
        picker.Run();
        const MBandsModes::Tables& modes = MBandsModes::Table();
        const int row = picker.iModeIndex;
        if (row <= 0 || row > modes.ModeCount())
            return false;
        return write(modes.sModeSubmode[row].isEmpty() ? modes.sModeName[row] : modes.sModeSubmode[row]);
    }
    case 7: {
        const QString report = MBandsModes::RSTDefault(Field(QStringLiteral("ModeText"))->text(),
                                                       Field(QStringLiteral("FreqText"))->text());
        return !report.isEmpty() && write(report);
    }
    case 9:
    case 10: {
        int row = 0;
        if (!MDX::CountryListSelect(2, row, this) || row <= 0 || row > countries.iCountryCount)
            return false;
        // Searching by example takes only the half of the pair that was clicked.
        const bool search = iLogMode == 5;
        if (iAction == 9 || !search)
            FieldTextSet(ctl, countries.sCountryPrefix[size_t(row)]);
        if (ctl2 && (iAction == 10 || !search))
            FieldTextSet(ctl2, countries.sCountryName[size_t(row)]);
        return true;
    }
    case 11: {
        QString county;
        QString state = ctl2 ? ctl2->text() : QString();
        if (!MCounties::CountyListSelect(2, county, state, this) || state.isEmpty())
            return false;
        FieldTextSet(ctl, county);
        if (ctl2)
            FieldTextSet(ctl2, state);
        return true;
    }
    case 12: {
        int index = 0;
        if (!MIota::IOTAListSelect(2, index, this) || index <= 0 || index >= MIota::Data().sIOTARef.size())
            return false;
        return write(MIota::Data().sIOTARef[index]);
    }
    case 13:
        LookupShow(ctl->text().trimmed());
        return false;
    case 14: {
        QLineEdit* via = Field(QStringLiteral("QSLViaText"));
        int start = 0;
        int end = 0;
        const QString word = MVal::WordAtPosition(via->text(), FieldCaretPosition(via), start, end, QLatin1Char('/'));
        QString callsign;
        QString portable;
        LookupShow(MVal::CallsignSplitPortable(word, false, callsign, portable) ? word : QString());
        return false;
    }
    case 15: return fromCallbook(32, true);
    case 16: return fromCallbook(8, true);
    case 17: return fromCallbook(4, true);
    case 18: return fromCallbook(16, true);
    case 19: return fromCallbook(128, true);
    case 20: return fromCallbook(1, true);
    case 21: return fromCallbook(2, true);
    case 22: return fromCallbook(64, true);
    case 23: return fromCallbook(255, false);
    default: return false;  // 8 and unknown codes do nothing
    }
}
