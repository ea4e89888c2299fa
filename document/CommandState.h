// Which commands of a sketch window are enabled and which are checked. The
// framework asks while it is idle and whenever a menu opens; the answers
// are rules over what the document holds at that moment, taken here as a
// snapshot (CommandContext) so that every rule is a plain function of it.
// The GUI's update handlers only ask CPendrixDoc::GetCommandState.
#pragma once

#include <optional>

#include "document/DocumentViews.h"

class CPendrixDoc;

struct CommandUi {
    bool enabled = true;
    bool checked = false;
    bool operator==(const CommandUi&) const = default;
};

// What the rules read. The formal view's selection is the formal view's to
// answer (IDocumentViews); while it has none, nothing is selected there.
struct CommandContext {
    bool hasActiveView = false;
    bool formalActive = false;
    // The active view's presentation: ViewFormal for the formal view,
    // ViewSketch when there is no active view.
    int viewMode = ViewSketch;
    int drawingMode = 1; // ModeSketch
    int objectCount = 0;
    int nonTextCount = 0;
    bool hasCurrentObject = false;
    int currentType = -1;
    int currentStrokeCount = 0;
    bool hasCurrentStroke = false;
    // Strokes of the object the current stroke belongs to.
    int currentStrokeOwnerCount = 0;
    int strokeSelectionCount = 0;
    int objectSelectionCount = 0;
    int undoCount = 0;
    int strokeDrawn = 0;
    int objectsProcessed = 0;
    int relationsExist = 0;
    int objectsLight = 0;
    bool hasSketchAnnotation = false;
    int showAttachments = 0; // the setting SK_ShowAttachmentChk
    // The formal view's selected symbol: an object (and whether it is
    // active) or else a relation (and whether it is enabled); and how many
    // objects its multi-selection holds.
    bool formalObjectSelected = false;
    bool formalObjectActive = false;
    bool formalRelationSelected = false;
    bool formalRelationEnabled = false;
    int formalMultiSelectionCount = 0;
};

CommandContext CaptureCommandContext(const CPendrixDoc& doc);

// The document's rule for the command; none for a command whose state the
// document does not decide.
std::optional<CommandUi> ComputeCommandState(int id, const CommandContext& context);
