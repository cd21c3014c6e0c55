#pragma once
// The per-user program-settings store that start-up reads (organisation and application "Brevon").
// The programs only read it; tests replace it with values of their own.

#include <QMap>
#include <QString>

namespace SettingsStore {

// The value under section/key, or the empty text.
QString Value(const QString& section, const QString& key);

// Replaces the store with the given "section/key" values until ClearOverride (tests).
void SetOverride(const QMap<QString, QString>& values);
void ClearOverride();

}  // namespace SettingsStore
