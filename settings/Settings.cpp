/*
 * Hands every caller the same mutable settings object.
 */
#include "settings/Settings.h"

CPendrixSettings& GetSettings() {
    // Only this initialisation is thread-safe, not later writes.
    static CPendrixSettings settings;
    return settings;
}
