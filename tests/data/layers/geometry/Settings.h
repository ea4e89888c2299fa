// Reads a tuning value through the application object.
#include "document/PendrixApp.h"
#include "platform/Types.h"
