// What the views of a sketch window need of the framework's document that
// owns them (CPendrixWxDoc, app/PendrixWxDoc.h): the sketch model, the
// runner of its dialogs, and the question before one of its windows closes.
#pragma once

#include "document/DocumentViewRoles.h"

class CPendrixDoc;
class wxView;

class ISketchWindowDocument {
public:
    virtual ~ISketchWindowDocument() = default;
    virtual CPendrixDoc& GetModel() = 0;
    virtual IDocumentDialogRunner& GetDialogRunner() = 0;
    // Before a sketch window closes: the formal view of the sketch goes with
    // its last sketch view. True when the frame may close.
    virtual bool CanCloseFrame(wxView* view) = 0;
};
