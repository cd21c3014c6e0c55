#pragma once
// The custom label layouts: one database file, "Layouts.mdb" in the data folder, apart from any log.
// Table Layouts holds one row per item; all rows of one Name form a layout, whose Header row
// (Sequence -999) carries the label size, units, background and QSOs per label. LayoutServer owns the
// file: it opens, creates and upgrades it, reads and writes rows, and turns rows into LayoutItem and
// LayoutHeader objects and back. Layouts are always found by their exact name, bound as a value.
//
// A newer release ships sample layouts in "Layouts.new": at each open the Demo layouts it holds that
// the user's file lacks are copied in. A copy in the data folder is deleted after use; one beside the
// program is never deleted and is remembered (by size and time) so that it is applied only once.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LabelInfo;
class LayoutCanvas;
class QComboBox;
class QListWidget;

namespace Dao {
class Database;
class Recordset;
struct IndexDef;
}  // namespace Dao

// One item of a layout.
class LayoutItem {
public:
    int32_t lItemSequence = 0;
    QString sItemTypeName;
    int16_t iItemType = 0;
    int16_t iQSONumber = 0;
    float xItemTop = 0, xItemLeft = 0, xItemHeight = 0, xItemWidth = 0;
    QString sItemSource, sItemFont, sItemJustify;
    int16_t iItemThickness = 0;
    int32_t lItemColorFore = 0;
    int32_t lItemColorBack = 0xFFFFFF;
    QString sItemShowBorder;
    int32_t lItemColorBorder = 0;
    int32_t lItemOptions = 0;

    // Draws the item on a canvas, moved by the offsets (layout units), with the QSOs of one label.
    // bShowBorders draws every text and data box with its border; bDontShowInfo leaves data boxes
    // empty. True when drawn or skipped (outside the canvas, or a QSO the label does not have); false
    // after the failure was shown.
    bool BuildItem(LayoutCanvas& oCanvas, const std::vector<LabelInfo>& cLabelInfo, double xOffset, double yOffset,
                   bool bShowBorders, bool bDontShowInfo) const;
};

// The layout-wide values of the Header row.
class LayoutHeader {
public:
    QString sLayoutName;
    int16_t iMaxQSONumber = 1;
    float xLayoutHeight = 0, xLayoutWidth = 0;
    float xLayoutLeft = 0, xLayoutTop = 0;
    bool bLayoutInches = true;
    int32_t lLayoutBackColor = 0xFFFFFF;
};

class LayoutServer {
public:
    static LayoutServer& Get();
    // Tests: forget the open database (closing it) and the last layout name.
    static void ResetForTest();

    bool LayoutDBInit();
    bool LayoutDBOpen();
    bool LayoutDBClose();
    Dao::Database* Database() const { return oLayoutsDB.get(); }

    // iSetType: 1 table, 2 dynaset, 4 snapshot. An empty name gives every row.
    std::unique_ptr<Dao::Recordset> LayoutDBGetRecordset(const QString& sLayoutName, int iSetType, bool bDoSort);
    bool LayoutDBDeleteRecords(const QString& sLayoutName);
    bool LayoutDBCopyLayout(const QString& sSource, const QString& sDestination);
    std::unique_ptr<LayoutItem> LayoutDBGetLayoutItem(Dao::Recordset& oRecord);
    bool LayoutDBAddHeaderRecord(const LayoutHeader& oLayoutHeader, Dao::Recordset& oRecordSet);
    bool LayoutDBAddLayoutRecord(const QString& sLayoutName, Dao::Recordset& oRecords, const LayoutItem& oLayoutItem);

    // Fills the list with "(None)" and every layout name, selecting match (exact) or "(None)".
    bool LayoutDBGetLayoutNames(QComboBox* list, const QString& match);
    bool LayoutDBGetLayoutNames(QListWidget* list, const QString& match);
    // The QSOs a label of the layout holds. A layout without a header row is said here, or, with
    // bMissing, only reported through it; a database failure is always said here.
    bool GetQSOMax(const QString& sLayoutName, int& count, bool* bMissing = nullptr);

    static int16_t JustifyNameToIndex(const QString& sJustifyName);
    static int16_t TypeNameToIndex(const QString& sType);
    static std::unique_ptr<LayoutHeader> ItemToHeader(const QString& sLayoutName, const LayoutItem& oLayoutItem);

    const QString& LastLayoutName() const { return sLastLayoutName; }
    void SetLastLayoutName(const QString& name) { sLastLayoutName = name; }

    // The file a layout's picture names: sSource is a name relative to the data folder or a full path ("\\"
    // read as "/"), resolved through symbolic links and ".." as an open of it would resolve them. Empty
    // when that place does not lie inside the data folder; otherwise relativeName, when given, receives
    // its name from the data folder on.
    static QString PictureFilePath(const QString& sSource, QString* relativeName = nullptr);

    // The printer as a layout canvas.
    static LayoutCanvas& PrinterCanvas();
    // Prepares the preview window (loaded afresh, sized to the label) and/or the printer (the unit, and
    // the label's background when it is not white, at the offsets in layout units) for a layout.
    bool SetupCanvas(const LayoutHeader& oLayoutHeader, double xOffsetLeft, double xOffsetTop, bool bDoPreview,
                     bool bDoPrint);
    // Prints one label of the named layout on the printer with its top-left corner at the offsets, in
    // inches whatever the layout's unit. oLayoutRecords is the caller's, kept from label to label: the
    // rows are read again only for another layout name or when it is empty.
    bool LabelPrintCustom(const QString& sLayoutName, std::unique_ptr<Dao::Recordset>& oLayoutRecords,
                          const std::vector<LabelInfo>& cLabelInfo, double xOffsetLeft, double xOffsetTop,
                          bool bDoPreview, bool bDoPrint);

    // Opens the layout editor on a layout and hides the chooser.
    bool LayoutEditor(const QString& sLayoutName);

    // Changes the size of a Text field, keeping its data; a missing table is left alone.
    bool TableFieldResize(const QString& table, const QString& field, int size);

    // --- the label sort tables -------------------------------------------------------------------------
    // A print run copies its queue into QSLLabels (type 1, and type 2 when mailing labels travel with
    // the QSL labels) or MailingLabels, reads it back sorted by prefix, call, QSO time and type, and takes
    // it out one printed label at a time. Each failure is shown here; the callers only end their run.
    bool LabelsDBEraseTable(int iLabelType);
    bool LabelsDBAddLabelRecord(const LabelInfo& oLabelInfo);
    // Every label in one transaction: all stored, or none after the first failure.
    bool LabelsDBAddLabelRecords(const std::vector<LabelInfo>& labels);
    // A read-only record set of a type's labels in print order (iRecordsetType 4: snapshot), or the
    // given query; null after a failure.
    std::unique_ptr<Dao::Recordset> LabelsDBGetRecords(int iLabelType, int iRecordsetType, const QString& sSQLText);
    // The next printed label: the current row and, with bGetMultiRecords, the rows after it of the same
    // call and layout, up to the layout's QSOs per label (at most 25). A label of a layout that is not
    // defined (deleted while its labels waited) comes alone, for its drawing to say so. Empty at the end;
    // nothing after a failure.
    std::optional<std::vector<LabelInfo>> LabelsDBGetCollection(Dao::Recordset& oRecordSet, bool bGetMultiRecords);
    static QString LabelsTableName(int iLabelType);

private:
    bool LayoutDBCreateLayoutsTable();
    bool LayoutDBUpgrade();
    bool LayoutDBCopyDemoLayouts(const QString& sourcePath);
    void DemoLayoutsApply();
    bool LayoutNamesRead(QStringList& names);
    // The names after a first "(None)", and the row of match among them (0 when it is not there).
    bool LayoutNamesWithNone(QStringList& names, const QString& match, int& row);
    bool LabelsDBOpen(const QString& sTable);
    bool LabelsDBCreateTable(const QString& sTable);
    // Adds the index of an existing table when it lacks it (a table made on a full disk can be left
    // without it). The table serves without it, its queries sorting for themselves, so an index that
    // cannot be added now is left for the next open.
    void IndexProvide(const QString& table, const Dao::IndexDef& index);
    // Gives the QSO fields of label tables made by older versions (Mode of 6, Frequency of 9 ...) the
    // sizes of the log's fields, keeping their rows; a missing table is left alone.
    bool LabelsTablesResize();
    bool LabelsDBInsert(Dao::Recordset& oTable, const LabelInfo& oLabelInfo);

    std::unique_ptr<Dao::Database> oLayoutsDB;
    QString sLastLayoutName;
};
