#pragma once
// The printer set-up dialog: the operator picks the printer and its settings, which stay the program's
// current printer until the next set-up or the end of the run (they are not stored).

#include <QPageSize>
#include <QString>

class QPrinter;
class QWidget;

namespace MPrintSetup {

// True when the operator confirmed the dialog; Cancel leaves the printer as it was.
bool PrinterSetupDialog(QWidget* oOwner);

// Where the dialog's printer prints: a PDF file or a queue, by name.
struct Destination {
    bool file = false;
    QString name;
};
// Takes up what the operator chose in the dialog, which opened on shown with the paper shownPaper: the
// chosen destination and the page and job settings of the dialog's printer. A printer of the same name
// (letter case aside) is kept as it is; a new one starts from its own default paper unless the operator
// chose the paper too. Tests call it with a queue the machine need not have.
void ChoiceTake(const Destination& shown, const QPageSize& shownPaper, const Destination& chosen,
                const QPrinter& settings);

}  // namespace MPrintSetup
