// Entry point of the Pendrix application.
#include "app/PendrixWxApp.h"

wxIMPLEMENT_APP(PendrixWxApp);
