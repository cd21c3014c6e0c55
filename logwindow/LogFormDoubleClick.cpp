// The actions that fill a field with a value that fits it: the date or time now, a country, county or
// IOTA reference picked from its list. They run from the Edit menu on the fields they name; in view
// mode a change turns the shown entry into a modification.

#include "logwindow/LogForm.h"

#include "core/MMsgBox.h"
#include "core/MTime.h"
#include "core/TavoInfo.h"
#include "refdata/CountryList.h"
#include "refdata/CountyList.h"
#include "refdata/IOTAForm.h"
#include "refdata/MIota.h"
#include "refdata/MPrefixes.h"

#include <QLineEdit>

void LogForm::FieldDoubleClick(int iAction, QLineEdit* ctl, QLineEdit* ctl2)
{
    const TavoInfo& info = TavoInfo::Current();
    if (iLogMode != 3 && !bDoingEdit) {
        MMsgBox::BeepPlay(info.lLogBeepType);
        return;
    }
    bool changed = false;
    auto write = [&changed](QLineEdit* field, const QString& text) {
        FieldTextSet(field, text);
        changed = true;
    };
    const bool ok = MMsgBox::Guarded(QStringLiteral("Problems with double-click"), QStringLiteral("Double Click"), [&] {
        switch (iAction) {
        case 0:
        case 1: write(ctl, MTime::FormatDateTime(iAction == 1 ? 6 : 1, info.bEuroDate, QString())); break;
        case 2:
        case 3: write(ctl, MTime::FormatDateTime(iAction == 3 ? 7 : 2, info.bEuroDate, QString())); break;
        case 9:
        case 10: {
            int row = 0;
            if (!MDX::CountryListSelect(2, row, this) || row <= 0)
                break;
            const MPrefixes::Tables& t = MPrefixes::Table();
            if (iAction == 9 || iLogMode != 5)
                FieldTextSet(ctl, t.sCountryPrefix[size_t(row)]);
            if (iAction == 10 || iLogMode != 5)
                FieldTextSet(ctl2, t.sCountryName[size_t(row)]);
            changed = true;
            break;
        }
        case 11: {
            QString county;
            QString state = ctl2->text();
            if (!MCounties::CountyListSelect(2, county, state, this) || state.isEmpty())
                break;
            write(ctl, county);
            write(ctl2, state);
            break;
        }
        case 12: {
            int index = 0;
            if (MIota::IOTAListSelect(2, index, this) && index > 0)
                write(ctl, MIota::Data().sIOTARef.value(index));
            break;
        }
        case 23:
            // No callbook answers for the window yet: nothing is filled.
            MMsgBox::BeepPlay(info.lLogBeepType);
            break;
        default: break;
        }
        return true;
    });
    if (ok && changed && iLogMode == 3 && !bDoingEdit) {
        SetEditMode();
        ctl->setFocus();
        ctl->setCursorPosition(int(ctl->text().size()));
    }
}
