#pragma once
// Import wizard, page 3: duplicates ignored or replacing the stored QSO, the prompt on country guesses,
// and, for contest logs that do not name their contest (Initialize(true)), the contest they come from.

#include "importexport/ImportOptionsPage.h"

class QGroupBox;
class QLineEdit;

class ImportOptions3 : public ImportOptionsPage {
    Q_OBJECT
public:
    ImportOptions3();

    bool bVerifyGuesses = false;
    bool bIgnoreDupes = true;
    int iContestType = 0;  // 1-9, 12 Other; 0 when the contest frame is hidden
    QString sContestName;

    // Shows the "Contest Type" frame when bGetType; call before the page is shown.
    void Initialize(bool bGetType);

protected:
    bool NextAccept() override;

private:
    QGroupBox* types_ = nullptr;
    QLineEdit* otherText_ = nullptr;
    bool getType_ = false;
};
