// Includes a header of a layer above its own.
#include "database/Query.h"
#include "recognition/SketchObject.h"
