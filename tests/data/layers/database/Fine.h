// Includes its own layer and the layers below.
#include "database/DBRecord.h"
#include "relations/Relation.h"
