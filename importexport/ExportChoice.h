#pragma once
// What an export asks before it starts: every QSO of the log or the main window's selection, and
// whether the exported QSOs are then marked as sent to LoTW or to eQSL.
//
// A small stand-in for the report-options dialog (ReportOptions): when that dialog is there, the
// export asks through it and this file goes. The dialog runs through the Ui seam; an unattended answer
// is a text "all" or "selection", optionally followed by "," and the marking button 1-3.

#include <QString>

struct ExportChoice {
    enum Marking : int { MarkNone = 1, MarkLoTW = 2, MarkEQSL = 3 };

    bool bSelection = true;   // the main window's selection; false: every QSO of the log
    int iMarking = MarkNone;  // the option button chosen

    // Shows the "Export Log" choice; false when it was cancelled.
    bool Ask(const QString& sOptionsComment);
    // Reads an unattended answer ("selection,2"); false for a text it does not know.
    bool ApplyText(const QString& text);
};
