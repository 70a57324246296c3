#pragma once

// The server range table of the store (loadServerTables, insertServerRange,
// deleteServerRange); all store functions are declared in localdatabase.h.
#include "localdatabase.h"
