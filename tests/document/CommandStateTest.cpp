// The enable and check rules of the sketch window's commands: a table of
// (document state, command) -> (enabled, checked) over the pure rules, then
// the document's answers on small sketches.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "document/CommandState.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "support/CaseNames.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

using Change = std::function<void(CommandContext&)>;

// A sketch view showing the sketch, in Sketch mode, with two non-text
// objects of one stroke each and the last one current.
CommandContext Base() {
    CommandContext c;
    c.hasActiveView = true;
    c.viewMode = ViewSketch;
    c.drawingMode = ModeSketch;
    c.objectCount = 2;
    c.nonTextCount = 2;
    c.hasCurrentObject = true;
    c.currentType = ObjUnclassified;
    c.currentStrokeCount = 1;
    return c;
}

// The context changes every rule reads.
void Interpreted(CommandContext& c) {
    c.viewMode = ViewInterpreted;
}
void Formal(CommandContext& c) {
    c.viewMode = ViewFormal;
    c.formalActive = true;
}
void NoView(CommandContext& c) {
    c.hasActiveView = false;
}
void Empty(CommandContext& c) {
    c.objectCount = c.nonTextCount = 0;
    c.hasCurrentObject = false;
    c.currentStrokeCount = 0;
}
void NoCurrent(CommandContext& c) {
    c.hasCurrentObject = false;
}
void OneObject(CommandContext& c) {
    c.objectCount = c.nonTextCount = 1;
}
void CurrentText(CommandContext& c) {
    c.currentType = ObjText;
    c.nonTextCount = 1;
}
void OnlyText(CommandContext& c) {
    c.currentType = ObjText;
    c.nonTextCount = 0;
}
void ThreeStrokes(CommandContext& c) {
    c.currentStrokeCount = 3;
}

struct Row {
    const char* name;
    int id;
    std::vector<Change> changes;
    bool enabled;
    bool checked;
};

std::string Name(int id) {
    const CommandInfo* info = FindCommand(id);
    return info ? CommandShortName(*info) : std::to_string(id);
}

// The table's rows.
std::vector<Row> RuleRows() {
    const auto mode = [](int m) { return Change([m](CommandContext& c) { c.drawingMode = m; }); };
    const auto set = [](auto member, auto value) {
        return Change([member, value](CommandContext& c) { c.*member = value; });
    };
    const Change strokeOf2 = [](CommandContext& c) {
        c.hasCurrentStroke = true;
        c.currentStrokeOwnerCount = 2;
    };
    const Change strokeOf1 = [](CommandContext& c) {
        c.hasCurrentStroke = true;
        c.currentStrokeOwnerCount = 1;
    };
    const Change currentStroke = set(&CommandContext::hasCurrentStroke, true);
    const Change strokesSelected1 = set(&CommandContext::strokeSelectionCount, 1);
    const Change strokesSelected2 = set(&CommandContext::strokeSelectionCount, 2);
    const Change strokesSelected3 = set(&CommandContext::strokeSelectionCount, 3);
    const Change objectsSelected1 = set(&CommandContext::objectSelectionCount, 1);
    const Change drawn = set(&CommandContext::strokeDrawn, 1);
    const Change undone = set(&CommandContext::undoCount, 2);
    const Change processed = set(&CommandContext::objectsProcessed, 1);
    const Change related = set(&CommandContext::relationsExist, 1);
    const Change green = set(&CommandContext::objectsLight, int(LightGreen));
    const Change yellow = set(&CommandContext::objectsLight, int(LightYellow));
    const Change line = set(&CommandContext::currentType, int(ObjLine));
    const Change region = set(&CommandContext::currentType, int(ObjRegion));
    const Change curve = set(&CommandContext::currentType, int(ObjCurve));
    const Change annotated = set(&CommandContext::hasSketchAnnotation, true);
    const Change showing = set(&CommandContext::showAttachments, 1);
    const Change otherMode = set(&CommandContext::viewMode, 7);
    const Change activeObject = [](CommandContext& c) {
        c.formalObjectSelected = true;
        c.formalObjectActive = true;
    };
    const Change inactiveObject = set(&CommandContext::formalObjectSelected, true);
    const Change enabledRelation = [](CommandContext& c) {
        c.formalRelationSelected = true;
        c.formalRelationEnabled = true;
    };
    const Change disabledRelation = set(&CommandContext::formalRelationSelected, true);
    const Change gathered2 = set(&CommandContext::formalMultiSelectionCount, 2);
    const Change gathered1 = set(&CommandContext::formalMultiSelectionCount, 1);

    return {
        // Drawing modes: checked by the mode; all but Select need the sketch shown.
        {"select, sketch mode", CmdSelectMode, {}, true, false},
        {"select, select mode", CmdSelectMode, {mode(ModeSelect)}, true, true},
        {"select in the formal view", CmdSelectMode, {Formal, mode(ModeSelect)}, true, true},
        {"sketch mode", CmdSketchMode, {}, true, true},
        {"sketch mode, object view", CmdSketchMode, {Interpreted}, false, true},
        {"sketch mode, other presentation", CmdSketchMode, {otherMode}, true, true},
        {"write, sketch mode", CmdWriteMode, {}, true, false},
        {"write mode", CmdWriteMode, {mode(ModeWrite)}, true, true},
        {"write, formal view", CmdWriteMode, {Formal}, false, false},
        {"digitize mode", CmdDigitizeMode, {mode(ModeDigitize)}, true, true},
        {"digitize, object view", CmdDigitizeMode, {Interpreted}, false, false},
        {"zoom mode", CmdZoomMode, {mode(ModeZoom)}, true, true},
        {"zoom, type mode", CmdZoomMode, {mode(ModeType)}, true, false},
        {"zoom, formal view", CmdZoomMode, {Formal, mode(ModeZoom)}, false, true},
        // Bind.
        {"bind", CmdBindButton, {}, true, false},
        {"bind, one object", CmdBindButton, {OneObject}, false, false},
        {"bind, current text", CmdBindButton, {CurrentText}, false, false},
        {"bind, no current object", CmdBindButton, {NoCurrent}, false, false},
        {"bind, object view", CmdBindButton, {Interpreted}, false, false},
        {"bind, formal view", CmdBindButton, {Formal}, false, false},
        // Detach.
        {"detach, object of one stroke", CmdDetachButton, {}, false, false},
        {"detach, object of three strokes", CmdDetachButton, {ThreeStrokes}, true, false},
        {"detach, text of three strokes", CmdDetachButton, {ThreeStrokes, CurrentText}, false, false},
        {"detach, stroke of an object of two", CmdDetachButton, {strokeOf2}, true, false},
        {"detach, stroke of an object of one", CmdDetachButton, {ThreeStrokes, strokeOf1}, false, false},
        {"detach, no current object", CmdDetachButton, {ThreeStrokes, NoCurrent}, false, false},
        {"detach, object view", CmdDetachButton, {ThreeStrokes, Interpreted}, false, false},
        // Undo and Redo.
        {"undo, stroke drawn", CmdUndoButton, {drawn}, true, false},
        {"undo, nothing drawn", CmdUndoButton, {}, false, false},
        {"undo, no current object", CmdUndoButton, {drawn, NoCurrent}, false, false},
        {"undo, no objects", CmdUndoButton, {drawn, Empty}, false, false},
        {"undo, object view", CmdUndoButton, {drawn, Interpreted}, false, false},
        {"redo, strokes undone", CmdRedoButton, {undone, Empty}, true, false},
        {"redo, nothing undone", CmdRedoButton, {}, false, false},
        {"redo, formal view", CmdRedoButton, {undone, Formal}, false, false},
        // Delete.
        {"delete", CmdDeleteButton, {}, true, false},
        {"delete, only a current object",
         CmdDeleteButton,
         {Empty, [](CommandContext& c) { c.hasCurrentObject = true; }},
         true,
         false},
        {"delete, empty sketch", CmdDeleteButton, {Empty}, false, false},
        {"delete, no active view", CmdDeleteButton, {NoView}, false, false},
        {"delete, object view", CmdDeleteButton, {Interpreted}, false, false},
        {"delete, other presentation", CmdDeleteButton, {otherMode}, false, false},
        {"delete, formal, active object", CmdDeleteButton, {Formal, activeObject}, true, false},
        {"delete, formal, inactive object", CmdDeleteButton, {Formal, inactiveObject}, true, true},
        {"delete, formal, enabled relation", CmdDeleteButton, {Formal, enabledRelation}, true, false},
        {"delete, formal, disabled relation", CmdDeleteButton, {Formal, disabledRelation}, true, true},
        {"delete, formal, nothing selected", CmdDeleteButton, {Formal}, false, false},
        // Text toggle.
        {"toggle text, non-text", CmdToggleTextMode, {}, true, false},
        {"toggle text, text", CmdToggleTextMode, {CurrentText}, true, true},
        {"toggle text, no current object", CmdToggleTextMode, {NoCurrent}, false, false},
        {"toggle text, text, object view", CmdToggleTextMode, {CurrentText, Interpreted}, false, true},
        // Group and ungroup: checked announces a split.
        {"group, object view", CmdGroupUngroup, {ThreeStrokes, Interpreted}, false, false},
        {"group, formal, two gathered", CmdGroupUngroup, {Formal, gathered2}, true, false},
        {"group, formal, one gathered", CmdGroupUngroup, {Formal, gathered1}, false, false},
        {"group, one selected stroke", CmdGroupUngroup, {ThreeStrokes, strokesSelected1}, true, true},
        {"group, two selected strokes", CmdGroupUngroup, {ThreeStrokes, strokesSelected2}, true, false},
        {"group, every stroke selected", CmdGroupUngroup, {ThreeStrokes, strokesSelected3}, false, false},
        {"group, current stroke of three", CmdGroupUngroup, {ThreeStrokes, currentStroke}, true, true},
        {"group, current stroke of one", CmdGroupUngroup, {currentStroke}, false, false},
        {"group, one selected object", CmdGroupUngroup, {objectsSelected1}, true, false},
        {"group, object of three strokes", CmdGroupUngroup, {ThreeStrokes}, true, true},
        {"group, text of three strokes", CmdGroupUngroup, {ThreeStrokes, CurrentText}, false, false},
        {"group, object of one stroke", CmdGroupUngroup, {}, false, false},
        {"group, no current object", CmdGroupUngroup, {ThreeStrokes, NoCurrent}, false, false},
        {"group, no view", CmdGroupUngroup, {ThreeStrokes, NoView}, true, true},
        // Line/region switch.
        {"toggle type, line", CmdToggleObjectType, {line}, true, false},
        {"toggle type, region", CmdToggleObjectType, {region}, true, false},
        {"toggle type, curve", CmdToggleObjectType, {curve}, false, false},
        {"toggle type, region, formal view", CmdToggleObjectType, {region, Formal}, false, false},
        {"toggle type, region, object view", CmdToggleObjectType, {region, Interpreted}, true, false},
        // Views.
        {"toggle views, processed", CmdChangeViews, {processed}, true, false},
        {"toggle views, not processed", CmdChangeViews, {}, false, false},
        {"interpreted view, processed", CmdInterpretedView, {processed}, true, false},
        {"interpreted view, not processed", CmdInterpretedView, {related}, false, false},
        {"formal view, processed and related", CmdFormalView, {processed, related}, true, false},
        {"formal view, processed only", CmdFormalView, {processed}, false, false},
        // Processing.
        {"update objects", CmdUpdateObjects, {}, true, false},
        {"update objects, only a current object",
         CmdUpdateObjects,
         {Empty, [](CommandContext& c) { c.hasCurrentObject = true; }},
         true,
         false},
        {"update objects, empty", CmdUpdateObjects, {Empty}, false, false},
        {"update relations, green", CmdUpdateRelations, {green}, true, false},
        {"update relations, yellow", CmdUpdateRelations, {yellow}, false, false},
        {"update relations, green, one object", CmdUpdateRelations, {green, OneObject}, false, false},
        // Store, annotation, attachments, print, database tools.
        {"store, non-text objects", CmdStoreSketch, {}, true, false},
        {"store, only text", CmdStoreSketch, {OnlyText}, false, false},
        {"delete annotation, annotated", CmdDeleteSketchAnnotation, {annotated}, true, false},
        {"delete annotation, none", CmdDeleteSketchAnnotation, {}, false, false},
        {"attachments, shown", CmdShowHideAttachments, {showing}, true, true},
        {"attachments, hidden", CmdShowHideAttachments, {}, true, false},
        {"attachments, formal view", CmdShowHideAttachments, {Formal, showing}, false, true},
        {"attachments, no view", CmdShowHideAttachments, {NoView}, false, false},
        {"print", CmdFilePrint, {}, true, false},
        {"print, empty", CmdFilePrint, {Empty}, false, false},
        {"print, formal view", CmdFilePrint, {Formal}, false, false},
        {"print, no view", CmdFilePrint, {NoView}, false, false},
        {"random datasets", CmdCreateRandomDatasets, {}, true, false},
        {"random datasets, only a current object",
         CmdCreateRandomDatasets,
         {Empty, [](CommandContext& c) { c.hasCurrentObject = true; }},
         false,
         false},
        // Shared rule: a current object or objects.
        {"search database", CmdSearchDatabase, {}, true, false},
        {"search database, empty", CmdSearchDatabase, {Empty}, false, false},
        {"save, only text", CmdFileSave, {OnlyText, OneObject}, true, false},
        {"save, empty", CmdFileSave, {Empty}, false, false},
        {"process sketch, formal view", CmdProcessSketch, {Formal}, true, false},
        {"process sketch, empty", CmdProcessSketch, {Empty}, false, false},
        {"rotate sketch, one object", CmdRotateSketch, {OneObject}, true, false},
        {"rotate object, no current object", CmdRotateObject, {NoCurrent}, true, false},
        {"rotate object, empty", CmdRotateObject, {Empty}, false, false},
        // Always.
        {"attach files, empty, formal", CmdAttachFiles, {Empty, Formal}, true, false},
        {"application preferences, no view", CmdApplicationPreferences, {NoView, Empty}, true, false},
    };
}

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class CommandStateRule : public ::testing::TestWithParam<Row> {};

TEST_P(CommandStateRule, GivesTheRowsState) {
    const Row& row = GetParam();
    CommandContext c = Base();
    for (const Change& change : row.changes)
        change(c);
    const std::optional<CommandUi> ui = ComputeCommandState(row.id, c);
    ASSERT_TRUE(ui.has_value()) << Name(row.id);
    EXPECT_EQ(ui->enabled, row.enabled) << Name(row.id);
    EXPECT_EQ(ui->checked, row.checked) << Name(row.id);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandStateRule, ::testing::ValuesIn(RuleRows()), RowNames(RuleRows()));

TEST(CommandStateRules, CommandsWithoutARuleOfTheDocumentHaveNone) {
    for (int id : {CmdEditCopy, CmdEditPaste, CmdEditDuplicate, CmdFitSketch, CmdShowHideText, CmdLegend,
                   CmdFileNew, CmdPrintDatabase, CmdEditUndo, CmdEditDelete})
        EXPECT_FALSE(ComputeCommandState(id, Base()).has_value()) << id;
}

// ---- the document's answers ----

class CommandStateTest : public ::testing::Test {
protected:
    void SetUp() override { doc.AttachViews(&views); }
    void TearDown() override { doc.AttachViews(nullptr); }

    CSObject* Object(int strokes, int x, int type = ObjUnclassified) {
        auto o = doc.Sketch().NewObject();
        for (int k = 0; k < strokes; ++k) {
            auto s = StrokeSynth::Finished(synth.Line({x, -200 - 100 * k}, {x + 400, -200 - 100 * k}));
            StrokeSynth::SetTimes(*s, clock, clock + 1.0);
            clock += 2.0;
            o->AddElement(s);
        }
        o->m_Type = type;
        return doc.Sketch().AddObject(std::move(o));
    }
    CommandUi State(int id) {
        const std::optional<CommandUi> ui = doc.GetCommandState(id);
        EXPECT_TRUE(ui.has_value()) << id;
        return ui.value_or(CommandUi{});
    }

    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    StrokeSynth synth{8};
    double clock = 10.0;
};

TEST_F(CommandStateTest, TheIdlePassMakesTheLastObjectCurrentSoBindIsEnabled) {
    CSObject* a = Object(1, 100);
    Object(1, 2000);
    Object(1, 4000);
    Object(1, 6000);
    // Undo recolours the sketch, which already makes the last object current.
    doc.Sketch().SetCurrentObject(a);
    doc.Editor().SetStrokeDrawn(true);
    doc.OnUndoButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 3);
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().LastObject());
    EXPECT_EQ(State(CmdBindButton), (CommandUi{true, false}));
    EXPECT_TRUE(State(CmdRedoButton).enabled);

    // Deleting the current object (as the erase gesture does) leaves none
    // until the next idle pass.
    doc.DeleteObject(doc.Sketch().CurrentObject());
    ASSERT_EQ(doc.Sketch().CurrentObject(), nullptr);
    EXPECT_FALSE(State(CmdUndoButton).enabled);
    EXPECT_EQ(State(CmdBindButton), (CommandUi{true, false}));
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().LastObject());

    // The object view asks nothing of the sketch.
    doc.Sketch().SetCurrentObject(nullptr);
    views.mode = ViewInterpreted;
    EXPECT_FALSE(State(CmdBindButton).enabled);
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
}

TEST_F(CommandStateTest, TheFormalViewsDeleteCheckFollowsTheSelectedSymbol) {
    CSObject* a = Object(1, 100);
    CSObject* b = Object(1, 2000);
    CSObject* pair[] = {a, b};
    CSRelation* relation = doc.Network().CreateGroupRelation(pair, RelationBinary);
    doc.m_Query.m_RLMethod = ListTemporal; // no rebuild of the lists on Delete
    views.formal = true;
    EXPECT_EQ(State(CmdDeleteButton), (CommandUi{false, false}));
    views.formalObject = a;
    EXPECT_EQ(State(CmdDeleteButton), (CommandUi{true, false}));
    doc.OnDeleteButton();
    views.formalObject = a;
    EXPECT_EQ(State(CmdDeleteButton), (CommandUi{true, true}));
    views.formalObject = nullptr;
    views.formalRelation = relation;
    EXPECT_EQ(State(CmdDeleteButton), (CommandUi{true, true}));
    relation->m_Enabled = 1;
    EXPECT_EQ(State(CmdDeleteButton), (CommandUi{true, false}));
}

TEST_F(CommandStateTest, GroupFollowsTheStrokeSelection) {
    CSObject* a = Object(3, 100);
    doc.Sketch().SetCurrentObject(a);
    EXPECT_EQ(State(CmdGroupUngroup), (CommandUi{true, true}));
    for (const StrokePtr& s : a->m_StrokeList) {
        doc.Sketch().AddToStrokeSelection(s.get());
        const bool all = static_cast<int>(doc.Sketch().StrokeSelection().size()) == a->GetStrokeCount();
        const bool one = doc.Sketch().StrokeSelection().size() == 1;
        EXPECT_EQ(State(CmdGroupUngroup), (CommandUi{!all, one && !all})) << doc.Sketch().StrokeSelection().size();
    }
}

TEST_F(CommandStateTest, UpdateRelationsWaitsForTheObjectsLight) {
    Object(2, 100);
    Object(2, 2000);
    doc.RefreshStatusLights();
    EXPECT_NE(doc.m_ObjectsLight, LightGreen);
    EXPECT_FALSE(State(CmdUpdateRelations).enabled);
    EXPECT_TRUE(State(CmdUpdateObjects).enabled);
    doc.m_ObjectsLight = LightGreen;
    EXPECT_TRUE(State(CmdUpdateRelations).enabled);
}

TEST_F(CommandStateTest, SaveAndTheRotationsNeedAnObjectAndStoreANonTextOne) {
    for (int id : {CmdFileSave, CmdRotateSketch, CmdRotateObject, CmdStoreSketch}) {
        doc.ClearSketch();
        const std::optional<CommandUi> rule = ComputeCommandState(id, CaptureCommandContext(doc));
        ASSERT_TRUE(rule);
        EXPECT_FALSE(rule->enabled) << id;
        Object(1, 100, ObjText);
        EXPECT_EQ(ComputeCommandState(id, CaptureCommandContext(doc))->enabled, id != CmdStoreSketch) << id;
        Object(1, 2000);
        EXPECT_TRUE(ComputeCommandState(id, CaptureCommandContext(doc))->enabled) << id;
    }
}

TEST_F(CommandStateTest, ACommandIsEnabledOnlyWhileSomethingCarriesItOut) {
    Object(1, 100);
    // The document's own commands without a handler yet show greyed, also
    // where a rule would enable them.
    for (const CommandInfo& info : CommandTable()) {
        if (info.target != CommandTarget::Document) continue;
        const std::optional<CommandUi> ui = doc.GetCommandState(info.id);
        ASSERT_TRUE(ui) << info.id;
        if (!info.run) {
            EXPECT_FALSE(ui->enabled) << info.id;
        }
    }
    // Commands of the views, the frames and the application are theirs.
    EXPECT_FALSE(doc.GetCommandState(CmdFitSketch).has_value());
    EXPECT_FALSE(doc.GetCommandState(CmdFileNew).has_value());
    // Rules decide for commands the views carry out.
    EXPECT_TRUE(doc.GetCommandState(CmdInterpretedView).has_value());
    EXPECT_TRUE(doc.GetCommandState(CmdFilePrint).has_value());
    // Without a rule, the document's handler enables its command.
    EXPECT_EQ(doc.GetCommandState(CmdEditDelete), (CommandUi{true, false}));
    EXPECT_EQ(doc.GetCommandState(CmdSegment), (CommandUi{true, false}));
}

} // namespace
