#pragma once
// Import wizard, page 1: whether the field defaults for imports are applied to every imported QSO, and
// their editing (the Edit button changes TavoInfo's oLogImportDefaults in place).

#include "importexport/ImportOptionsPage.h"

class ImportOptions1 : public ImportOptionsPage {
    Q_OBJECT
public:
    ImportOptions1();

    bool bApplyDefaults = false;

    void EditClick();

protected:
    bool NextAccept() override;
};
