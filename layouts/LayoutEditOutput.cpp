// What leaves the layout editor: the size check, the stored rows (Save) and the drawing of the grid's
// items on the preview window or the printer with sample QSOs.

#include "layouts/LayoutEdit.h"

#include "core/MMsgBox.h"
#include "layouts/LabelInfo.h"
#include "layouts/ImageCanvas.h"
#include "layouts/LayoutPreview.h"
#include "logdb/LogEntry.h"
#include "reports/MPrinter.h"
#include "core/MVal.h"
#include "layouts/LayoutEditGrid.h"
#include "layouts/LayoutServer.h"
#include "platform/Dao.h"
#include "platform/RtError.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace LayoutEditGrid;

namespace {
const QString kTitle = QStringLiteral("Layouts");
// A print job the operator cancelled ends without a message.
constexpr long kPrintCancelled = 37555;
}  // namespace

// Both fields are checked before anything is written, so a size outside 0.1 to 100 leaves header_
// as it was; if the height fails, the width is not looked at. PreviewClick and TestClick call this
// first because BuildLayoutFromGrid takes size, colour and unit from header_, not from the fields.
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
    // BeginTrans stands inside the try, so a transaction that can't start is reported like any
    // other failure and the save returns false.
    try {
        db.BeginTrans();
        // The steps run in a lambda so that each early return lands in saved, and the commit or
        // rollback further down is decided in one place.
        saved = [&] {
            const QString name = header_->sLayoutName;
            // The old rows go before the new ones are checked. Every return false after this point
            // therefore relies on the rollback to bring them back.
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
            // Narrowed only after the tooHigh refusal above, and set before the header row is
            // written, since the number is stored with the header.
            header_->iMaxQSONumber = int16_t(check.highest);
            // A referenced value of 0 means there is nothing to ask. Otherwise any answer but Yes
            // gives up the save, and No is the default button.
            if (check.referenced != 0 &&
                Ui::MsgBox(QStringLiteral("Warning: QSO number %1 is referenced but number %2 is not, save layout anyway?")
                               .arg(check.referenced)
                               .arg(check.gap),
                           Ui::YesNo | Ui::Question | Ui::DefaultButton2, QStringLiteral("Save Layout")) != Ui::Yes)
                return false;
            if (!server.LayoutDBAddHeaderRecord(*header_, *table))
                return false;
            for (int row = 0; row < ItemRowCount(); ++row) {
                // A row that can't be turned into an item ends the whole save; it is not skipped,
                // because the stored layout would then lack an item.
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
    // Ending the transaction has its own try because a commit can fail as well, and saved must
    // then turn false so that the caller isn't told the rows are stored.
    try {
        // If BeginTrans itself threw, no transaction is open and there is nothing to commit or
        // roll back.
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

// --- drawing -----------------------------------------------------------------------------------------------

namespace {

// 25 sample QSOs of one station; a Data item with QSO number n shows the values of QSO n.
LabelInfoList SampleLabels()
{
    // Entry n - 1 holds QSO n, the same mapping LayoutItem::BuildItem uses. The loop dereferences
    // oLogEntry straight away, so a new LabelInfo has to come with its LogEntry.
    LabelInfoList labels(25);
    for (int n = 1; n <= 25; ++n) {
        LogEntry& q = *labels[size_t(n - 1)].oLogEntry;
        // Two digits with a leading zero: QSO 7 gives "07", hence the date 11/07/98, the time 2207
        // and the frequency 28.107. Values of one field keep the same length in all 25 QSOs, and
        // the digits show which QSO an item has taken.
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        q.x_qsodate = QStringLiteral("11/") + nn + QStringLiteral("/98");
        q.x_qsotime = QStringLiteral("22") + nn;
        q.x_qsotime_off = QStringLiteral("02") + nn;
        q.x_callsign = QStringLiteral("QA1DDD/KP4");
        q.x_frequency = QStringLiteral("28.1") + nn;
        q.x_rstin = QStringLiteral("59+") + nn;
        q.x_rstout = QStringLiteral("59+") + nn;
        q.x_mode = QStringLiteral("RTTY");
        q.x_power = QStringLiteral("1500");
        q.x_qslsent = QStringLiteral("10/") + nn + QStringLiteral("/97");
        q.x_qslrcvd = QStringLiteral("08") + nn + QStringLiteral("98");
        q.x_qslvia = QStringLiteral("QZ3GGG");
        q.x_prefix = QStringLiteral("W");
        q.x_country = QStringLiteral("United States");
        q.x_zone = nn;
        q.x_grid = QStringLiteral("FN") + nn;
        q.x_qth = QStringLiteral("Milltown, New Hampshire");
        q.x_county = QStringLiteral("Hillsborough");
        q.x_state = QStringLiteral("NH");
        q.x_iota = QStringLiteral("NA-0") + nn;
        q.x_name = QStringLiteral("John Doe");
        q.x_notes = QStringLiteral("This is a test...") + nn + QStringLiteral("...");
        const char* const numbers[] = {"One", "Two", "Three", "Four", "Five"};
        for (int line = 1; line <= 5; ++line)
            q.x_address(line, QStringLiteral("Address Line Number ") + QString::fromLatin1(numbers[line - 1]));
    }
    return labels;
}

}  // namespace

// A preview left open from before goes; until a preview has been placed in this run, the first one is
// centred on the screen.
void LayoutEdit::PreviewPrepare()
{
    // Must come before the position is looked at: closing an open preview writes its place into
    // KeptPosition.
    LayoutPreview::Unload();
    LayoutPreview::Position& kept = LayoutPreview::KeptPosition();
    if (kept.top == 0 && kept.left == 0)
        kept.top = -1;
}

void LayoutEdit::PreviewUnload() { LayoutPreview::Unload(); }

// Prepares the canvas from header_, then turns each grid row into an item and draws it on the
// preview, the printer or both. The result is true only if the canvas was set up and every item
// was drawn; the first failure stops the loop. A grid without items counts as built.
bool LayoutEdit::BuildLayoutFromGrid(bool bDoPreview, bool bDoPrint)
{
    // Hidden while the current cell walks the rows.
    grid_->hide();
    bool built = false;
    try {
        LayoutServer& server = LayoutServer::Get();
        if (server.SetupCanvas(*header_, 0, 0, bDoPreview, bDoPrint)) {
            // The sort needs the sequence numbers of all rows at once, with the position in the
            // list being the row. It hands back row numbers, so the loop below draws in sequence
            // order, and an item drawn later lies over the earlier ones.
            QList<int> sequences;
            for (int row = 0; row < ItemRowCount(); ++row)
                sequences << CellNumber(CellText(row, ColSeq));
            // Kept because reading the rows moves the current cell; it is set back once the loop
            // ends, also after an item that failed.
            const int currentRow = grid_->currentRow(), currentColumn = grid_->currentColumn();
            const LabelInfoList labels = SampleLabels();
            const bool showAll = showAll_->isChecked(), noInfo = noInfo_->isChecked();
            LayoutPreview* preview = bDoPreview ? LayoutPreview::Loaded() : nullptr;
            // A preview that was asked for but isn't loaded counts as a failure before the first
            // item.
            built = !bDoPreview || preview;
            for (int row : SortBySequence(sequences)) {
                if (!built)
                    break;
                const auto item = GridLineToItem(row);
                // With both targets asked for, the preview is drawn first and the printer gets the
                // item only if that worked. A row that gives no item fails too.
                built = item && (!preview || item->BuildItem(preview->Canvas(), labels, 0, 0, showAll, noInfo)) &&
                        (!bDoPrint || item->BuildItem(LayoutServer::PrinterCanvas(), labels, 0, 0, showAll, noInfo));
            }
            grid_->setCurrentCell(currentRow, currentColumn);
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't create layout from grid items"), kTitle);
        built = false;
    }
    // Reached on every path, since the catch above lets no exception through; otherwise the grid
    // could stay hidden.
    grid_->show();
    return built;
}

void LayoutEdit::PreviewClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window was loaded hidden by SetupCanvas and is shown only once all items are on its
    // image. After a failed item it stays hidden.
    if (CheckLayoutSize() && BuildLayoutFromGrid(true, false))
        if (LayoutPreview* preview = LayoutPreview::Loaded())
            preview->ShowPlaced();
    QApplication::restoreOverrideCursor();
}

// One label with the sample QSOs at the top left of the page, as a print job of its own. A label that
// could not be drawn whole is not printed: its job is dropped.
void LayoutEdit::TestClick()
{
    // The size is checked first so that no print job is started for a layout that can't be drawn.
    if (!CheckLayoutSize() || !MPrinter::PrinterStart({}, 9999, nullptr))
        return;
    bool built = false;
    try {
        built = BuildLayoutFromGrid(false, true);
    } catch (const RtException& e) {
        if (e.Number() != kPrintCancelled)
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't print layout"), e.Error(), kTitle);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't print layout"), kTitle);
    }
    if (!built) {
        // The started job is ended exactly once: dropped here, or finished by PrinterEnd below.
        MPrinter::PrinterDiscard();
        return;
    }
    RtError unfinished;
    if (!MPrinter::PrinterEnd(&unfinished))
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't print layout"), unfinished, kTitle);
}
