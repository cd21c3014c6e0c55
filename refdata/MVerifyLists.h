#pragma once
// The field verifiers that check a text against the reference tables: modes against the mode table,
// US county names against the county lists. They follow the rules of the other verifiers (core/MVerify.h):
// a verifier returns whether the text was good, rewrites it to the kept form and sets a message for its
// caller to show; a failed check leaves the text as it was.

#include <QString>

namespace MVerify {

// A mode the mode table knows, replaced by its row's key.
bool ModeVerify(QString& mode, QString& message);
// A US county name in the county list's spelling ("saint louis" -> "St Louis", "dade" in FL ->
// "Miami-Dade", Alaska boroughs as "Alaska.lst" spells them), at most 20 characters: a longer name
// keeps its first 20, by which the county look-ups still know it. The state text selects the state's
// own spellings; an empty one skips them.
bool CountyNameNormalize(QString& county, const QString& state, QString& message);

}  // namespace MVerify
