// What leaves the layout editor: the size check, the stored rows (Save) and the drawing of the grid's
// items on the preview window or the printer with sample QSOs.

#include "layouts/LayoutEdit.h"

#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "layouts/LayoutEditGrid.h"
#include "layouts/LayoutServer.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "platform/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace LayoutEditGrid;

namespace {
const QString kTitle = QStringLiteral("Layouts");
}

bool LayoutEdit::CheckLayoutSize()
{
    if (!FieldRangeCheck(custHeight_, QStringLiteral("Layout height"), 0.1f, 100) ||
        !FieldRangeCheck(custWidth_, QStringLiteral("Layout width"), 0.1f, 100))
        return false;
    header_->xLayoutLeft = 0;
    header_->xLayoutTop = 0;
    header_->xLayoutHeight = MVal::ValSingle(custHeight_->text());
    header_->xLayoutWidth = MVal::ValSingle(custWidth_->text());
    header_->lLayoutBackColor = ColorBoxValue(backBox_);
    header_->bLayoutInches = optInches_->isChecked();
    return true;
}

// Replaces the stored rows of the layout by its header and the grid's rows, all or nothing.
bool LayoutEdit::SaveLayoutRecords()
{
    LayoutServer& server = LayoutServer::Get();
    // An empty name would delete the rows of every layout.
    if (header_->sLayoutName.trimmed().isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No layout selected"), nullptr, kTitle);
        return false;
    }
    if (!server.LayoutDBOpen())
        return false;
    Dao::Database& db = *server.Database();
    bool saved = false;
    try {
        db.BeginTrans();
        saved = [&] {
            const QString name = header_->sLayoutName;
            if (!server.LayoutDBDeleteRecords(name))
                return false;
            auto table = server.LayoutDBGetRecordset(QString(), 1, false);
            if (!table)
                return false;
            QList<int> numbers;
            for (int row = 0; row < ItemRowCount(); ++row)
                numbers << CellNumber(CellText(row, ColQso).trimmed());
            const QsoCheck check = QsoNumbersCheck(numbers);
            if (check.tooHigh) {
                MMsgBox::ErrorMessageShow(QStringLiteral("Can't save layout records"),
                                          RtError::Make(9, QStringLiteral("QSO numbers go up to 25")), kTitle);
                return false;
            }
            header_->iMaxQSONumber = int16_t(check.highest);
            if (check.referenced != 0 &&
                Ui::MsgBox(QStringLiteral("Warning: QSO number %1 is referenced but number %2 is not, save layout anyway?")
                               .arg(check.referenced)
                               .arg(check.gap),
                           Ui::YesNo | Ui::Question | Ui::DefaultButton2, QStringLiteral("Save Layout")) != Ui::Yes)
                return false;
            if (!server.LayoutDBAddHeaderRecord(*header_, *table))
                return false;
            for (int row = 0; row < ItemRowCount(); ++row) {
                auto item = GridLineToItem(row);
                if (!item || !server.LayoutDBAddLayoutRecord(name, *table, *item))
                    return false;
            }
            return true;
        }();
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't save layout records"), kTitle);
        saved = false;
    }
    try {
        if (db.TransactionLevel() > 0) {
            if (saved)
                db.CommitTrans();
            else
                db.Rollback();
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't save layout records"), kTitle);
        saved = false;
    }
    return saved;
}

// --- drawing (the canvas comes with the rendering) -------------------------------------------------------

void LayoutEdit::PreviewPrepare() {}
void LayoutEdit::PreviewUnload() {}

bool LayoutEdit::BuildLayoutFromGrid(bool, bool) { return false; }

void LayoutEdit::PreviewClick()
{
    if (CheckLayoutSize())
        BuildLayoutFromGrid(true, false);
}

void LayoutEdit::TestClick()
{
    if (CheckLayoutSize())
        BuildLayoutFromGrid(false, true);
}
