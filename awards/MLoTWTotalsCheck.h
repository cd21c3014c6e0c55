#pragma once
// Reading a saved ARRL DXCC status page (the operator's DXCC credits, one table row per entity, an "X"
// where a credit was granted) into a DXCC award status matrix in which every granted credit reads 7
// ("ACC"), so that the DXCC checklist can list the cells where ARRL and the log disagree.
//
// The page is read as lines; the entity table runs from the line holding "ABU AIL" to the line holding
// "WALVIS BAY" (the first and last entity, upper case in the saved page), one row per line. A row,
// cleaned of its tags, is 19 cells: ARRL prefix (anything from a "*" on dropped), entity name, one cell not
// read, the marks for Mixed, Phone, CW, RTTY, one mark validated but given no column, the marks for 160 m
// to 6 m, and one cell not read. A mark is "X" or "-" ("&nbsp;" counts as "-"). Entities are mapped to
// the country table through the ARRL translation file; every country must be matched exactly once.
// The first problem found ends the reading with its message.

#include <QString>
#include <QStringList>
#include <memory>

class AwardsStatus;

namespace MLoTWTotalsCheck {

// Asks for the saved page and reads it. True with the filled matrix; false (matrix null) after a message
// or when the operator cancelled.
bool ARRLStatsCompare(std::unique_ptr<AwardsStatus>& oARRLStatus);
// The file as text, each line trimmed of blanks and ended by CR LF.
bool ARRLStatusFileLoad(const QString& sPath, QString& sText);
// The non-empty lines of a text, leading tabs and surrounding blanks removed.
QStringList ARRLStatusSplit(const QString& sText);
// Builds and checks the matrix from the lines of a page.
bool ARRLStatusScan(const QStringList& sLines, std::unique_ptr<AwardsStatus>& oARRLStatus);

}  // namespace MLoTWTotalsCheck
