#pragma once
// The data sources a Data item of a layout can show: 36 names, each turning one QSO into the text the
// label prints. Names match exactly; an unknown name prints "?".

#include <QString>
#include <QStringList>

class LogEntry;

namespace LayoutDataSources {

// The names in the order the editor offers them.
const QStringList& Names();

// The text of a source for one QSO; every value a QSO can hold gives one. The QSO date is in the record
// form mm/dd/yy; a date that does not read prints unchanged. A field shown as held prints an unknown
// value as "?" and an empty one as nothing; so do the frequency sources.
QString Value(const QString& source, const LogEntry& qso);

}  // namespace LayoutDataSources
