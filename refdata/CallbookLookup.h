#pragma once
// The one thing country resolution knows of callbook lookups: a shared handle on a lookup result.
// Resolution takes the caller's handle and leaves it empty (no lookup is made while resolving); the
// result record itself belongs to the callbook lookups.

#include <memory>

class CallbookInfo;

using CallbookInfoRef = std::shared_ptr<CallbookInfo>;
