#pragma once
// What the Display/Excel dialog remembers: the 45 log fields it can export, each with its selection,
// alignment, automatic width and width; the sheet font; whether unselected fields are exported as
// hidden columns (bMoveAll); the last workbook file. It lives in "Report.ini" in the data folder:
//
//   [BrevonReport]
//   Version=<program version>
//   Font=<font text form>          (only when a font is named)
//   LastXLSFile=<path>             (only when set)
//   MoveAll=True|False
//   Field=<name> <selected> <alignment> <auto> <width>     (45 lines, in table order)
//
// Alignments are the spreadsheet's constants: -4108 centre, -4131 left, -4152 right. A field line may
// also name its field by the number of an older numbering.

#include "core/FontInfo.h"

#include <QList>
#include <QString>

class DisplayExcelConfig {
public:
    enum Justify : int { JustifyCentre = -4108, JustifyLeft = -4131, JustifyRight = -4152 };
    static constexpr int kFieldCount = 45;
    static constexpr int kWidthMax = 250;

    struct Field {
        QString sName;   // the log field, and the key of its line
        QString sTitle;  // check box caption and column title
        int iTab = 1;
        int iType = 0;   // the workbook writer's column type
        bool bSelected = false;
        int iJustify = JustifyCentre;
        bool bAuto = true;
        int iWidth = 8;
    };

    // One sheet column; Address and ADate give several.
    struct Column {
        QString sName;
        QString sTitle;
        int iType = 0;
        bool bHide = false;
        int iJustify = JustifyCentre;
        bool bAuto = true;
        int iWidth = 8;
    };

    QList<Field> fields;  // fields[0] is field 1
    FontInfo oFont;
    bool bMoveAll = false;
    QString sLastXLSFile;

    DisplayExcelConfig();
    // The defaults of every setting.
    void Defaults();

    // Defaults, then the file; a missing file is no failure. A file that cannot be read is reported
    // (title "Excel Config Read") and gives false; a bad line is reported and reading goes on.
    bool Read(const QString& path);
    // Rewrites the file whole; failures are reported (title "Excel Config Write").
    bool Write(const QString& path, const QString& version) const;
    // The file's lines as Write makes them.
    QStringList Lines(const QString& version) const;

    // The sheet columns of an export: the selected fields, or with bMoveAll every field, the
    // unselected ones hidden.
    QList<Column> Columns() const;

    // The field (1 to 45) of a field line's first token, 0 when it names none.
    int FieldOfToken(const QString& token) const;

private:
    void FieldLineApply(const QString& value);
};
