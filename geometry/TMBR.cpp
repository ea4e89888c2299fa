#include "geometry/TMBR.h"

#include "document/PendrixApp.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"

int GetRotateTMBR(const PPointList&, double, TMBRRecord& record) {
    record = TMBRRecord();
    return 0;
}
TMBRRecord GetTMBR(const PPointList&) {
    return TMBRRecord();
}
