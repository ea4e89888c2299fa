// What the relations need of the windows that show them: the active view
// told of changed relations (the relation network), and a free
// place for a relation's symbol (a relation placing itself). The document's
// views (document/DocumentViews.h) are the first; the document itself,
// which places symbols only while a formal view is open, the second.
#pragma once

#include "platform/Types.h"
#include "recognition/ViewRoles.h"

class CSRelation;

// The kinds of symbol the formal view places on its grid.
enum SymbolKind : int { SymbolObject = 1, SymbolRelation = 2 };

// The active view as the relation network reaches it.
class IRelationViews : public ISketchViews {
public:
    ~IRelationViews() override = default;

    // One relation changed (enabled, disabled, made or about to go).
    virtual void RelationChanged(const CSRelation& /*relation*/) = 0;
    // The relation lists were made again: every relation may have changed,
    // and the change is to be seen at once.
    virtual void RelationsChanged() = 0;
};

// Places the symbols of the formal view.
class ISymbolPlacer {
public:
    virtual ~ISymbolPlacer() = default;

    // Moves a symbol's top-left corner (pixels) to a free place of the
    // formal view's grid (SymbolKind); leaves it where it is when no place
    // is free or no formal view is open.
    virtual void PlaceSymbol(CPoint& /*position*/, int /*kind*/) const = 0;
};
