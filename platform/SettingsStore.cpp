/*
 * Looks up one setting as text, from a map in memory while an override is set and from the user's
 * QSettings store otherwise.
 */
#include "platform/SettingsStore.h"

#include <QSettings>
#include <optional>

namespace SettingsStore {

namespace {
std::optional<QMap<QString, QString>> gOverride;
}

QString Value(const QString& section, const QString& key)
{
    const QString name = section + QLatin1Char('/') + key;
    // An override hides the real store completely: a key it lacks reads as empty.
    if (gOverride)
        return gOverride->value(name);
    QSettings settings(QStringLiteral("Brevon"), QStringLiteral("Brevon"));
    return settings.value(name).toString();
}

void SetOverride(const QMap<QString, QString>& values)
{
    gOverride = values;
}

void ClearOverride()
{
    gOverride.reset();
}

}  // namespace SettingsStore
