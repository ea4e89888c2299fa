// The print commands of a sketch window reach the views, and their states.
#include <gtest/gtest.h>

#include <vector>

#include "document/CommandState.h"
#include "document/Commands.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

class PrintingViews : public FakeViews {
public:
    std::vector<SketchPrintMode> pages;
    int databases = 0;
    int setups = 0;
    void PrintSketchPage(SketchPrintMode mode) override { pages.push_back(mode); }
    void PrintDatabase() override { ++databases; }
    void PrintSetup() override { ++setups; }
};

TEST(PrintCommands, TheDocumentHandsThemToItsViews) {
    ScopedAppFolder app;
    CPendrixDoc doc;
    PrintingViews views;
    doc.AttachViews(&views);
    // An empty sketch prints nothing and previews nothing; Print Database and
    // Print Setup are there all the same.
    EXPECT_EQ(doc.GetCommandState(CmdFilePrint), (CommandUi{false, false}));
    EXPECT_EQ(doc.GetCommandState(CmdFilePrintPreview), (CommandUi{false, false}));
    EXPECT_EQ(doc.GetCommandState(CmdPrintDatabase), (CommandUi{true, false}));
    EXPECT_EQ(doc.GetCommandState(CmdFilePrintSetup), (CommandUi{true, false}));
    StrokeSynth synth(3);
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({500, -500}, {2500, -900})).accepted);
    EXPECT_EQ(doc.GetCommandState(CmdFilePrint), (CommandUi{true, false}));
    EXPECT_EQ(doc.GetCommandState(CmdFilePrintPreview), (CommandUi{true, false}));

    for (int id : {CmdFilePrint, CmdFilePrintPreview, CmdPrintDatabase, CmdFilePrintSetup})
        EXPECT_TRUE(RunDocumentCommand(doc, id)) << id;
    EXPECT_EQ(views.pages,
              (std::vector<SketchPrintMode>{SketchPrintMode::WithDialog, SketchPrintMode::Preview}));
    EXPECT_EQ(views.databases, 1);
    EXPECT_EQ(views.setups, 1);

    // The formal view prints no sketch page.
    views.formal = true;
    EXPECT_FALSE(doc.GetCommandState(CmdFilePrintPreview)->enabled);
    doc.AttachViews(nullptr);
}

} // namespace
