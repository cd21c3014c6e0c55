#pragma once
// Hands the LoTW validation report the workbook writer of the reports, behind the sheet interface the
// report declares.

namespace TavoReportLinks {

void Install();

}  // namespace TavoReportLinks
