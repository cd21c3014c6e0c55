#pragma once
// Import wizard, page 2: where the own-station fields of every imported QSO come from (1 the station
// info of the Options menu, 2 the station info kept for imports, 3 none), and the editing of the
// station info kept for imports (written to the option file at once when accepted).

#include "importexport/ImportOptionsPage.h"

class ImportOptions2 : public ImportOptionsPage {
    Q_OBJECT
public:
    ImportOptions2();

    int iStationInfoSource = 1;

    void EditClick();

protected:
    bool NextAccept() override;
};
