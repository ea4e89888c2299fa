// Includes a header above its layer that the exceptions allow.
#include "document/PendrixDoc.h"
#include "geometry/Stroke.h"
