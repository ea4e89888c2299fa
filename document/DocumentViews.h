// What a sketch document needs of the windows that show it: every role of
// document/DocumentViewRoles.h, and the roles of the active view the layers
// below take (relations/RelationViews.h, recognition/ViewRoles.h), in one.
// The GUI implements it for its sketch and formal views, status bar and
// dialogs; tests use a fake. A document with no views attached works on:
// every call it would make is then skipped (nothing to repaint, no formal
// view active).
//
// Tests start their fakes from NullDocumentViews
// (document/NullDocumentViews.h), which does nothing.
#pragma once

#include "document/DocumentViewRoles.h"
#include "relations/RelationViews.h"

class IDocumentViews : public IRelationViews,
                       public IDocumentSketchView,
                       public IDocumentStatusBar,
                       public IDocumentFormalView,
                       public IDocumentDialogRunner,
                       public IDocumentPrinting,
                       public IDocumentFrame {
public:
    ~IDocumentViews() override = default;
};
