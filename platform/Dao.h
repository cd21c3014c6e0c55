#pragma once
// The database layer in one include: databases, record sets, definitions, error numbers, Jet's LIKE.

#include "platform/DaoDatabase.h"
#include "platform/DaoErrors.h"
#include "platform/DaoJetLike.h"
#include "platform/DaoReader.h"
#include "platform/DaoRecordset.h"
#include "platform/DaoTypes.h"
