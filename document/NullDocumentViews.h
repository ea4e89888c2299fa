// A do-nothing answer to everything a sketch document asks of its windows:
// no active view, no formal view, no progress bar, every dialog cancelled.
// Test fakes, benchmarks and the fuzzer derive from it and override only what
// they watch; the windows implement IDocumentViews itself.
#pragma once

#include "document/DocumentViews.h"

class NullDocumentViews : public IDocumentViews {
public:
    bool HasActiveView() const override { return false; }
    bool IsFormalViewActive() const override { return false; }
    int GetViewMode() const override { return ViewSketch; }
    void SetViewMode(int /*mode*/) override {}
    bool ActivateSketchView() override { return false; }
    void ShowFormalView() override {}
    CRect GetVisibleLogicalRect() const override { return {}; }
    void AreaChanged(const CRect& /*logical*/, bool /*erase*/) override {}
    void ObjectChanged(const CSObject& /*object*/, bool /*erase*/) override {}
    void AllChanged() override {}
    void ShowChangesNow() override {}
    void ForgetObject(const CSObject* /*object*/) override {}
    void ClearHighlightObject() override {}
    bool EndDigitizing() override { return false; }
    void ShowStrokesAndText() override {}
    bool IsFormalViewOpen() const override { return false; }
    void ClearFormalView() override {}
    void RefreshFormalView() override {}
    void PlaceSymbol(CPoint& /*position*/, int /*kind*/) override {}
    bool CreateProgressBar(int /*range*/, int /*step*/) override { return false; }
    void StepProgressBar() override {}
    void DestroyProgressBar() override {}
    void SetStatusText(const std::string& /*text*/) override {}
    void SetAnnotationText(const std::string& /*text*/) override {}
    void EnableAnnotationBar(bool /*enable*/) override {}
    bool AskDumpFilePath(bool /*save*/, const std::string& /*initialName*/, std::string& /*path*/) override {
        return false;
    }
    bool IsProgressBarShown() const override { return false; }
    void SetProgressRange(int /*range*/) override {}
    void SetStatusPaneWidth(int /*width*/) override {}
    bool ConfirmStore(int& /*confirmEachTime*/) override { return false; }
    bool RunDialog(DocumentDialog /*which*/, CSObject* /*object*/) override { return false; }
    void ShowStatusLights(int /*objects*/, int /*relations*/, int /*database*/, bool /*redraw*/) override {}
    void SetProgressPane(int /*width*/) override {}
    bool IsShiftDown() const override { return false; }
    void ShowOutlines(bool /*lines*/, bool /*regions*/) override {}
    void ObjectAnalysed(const CSObject& /*object*/) override {}
    void RelationChanged(const CSRelation& /*relation*/) override {}
    void RelationsChanged() override {}
    void FreeFormalGrid() override {}
    void EndViewTracking() override {}
    void SetViewCaption(const std::string& /*viewName*/) override {}
    void CloseLegend() override {}
    bool CreateFormalView() override { return false; }
    void TypeCharacter(int /*code*/) override {}
    CSObject* GetFormalSelectedObject() const override { return nullptr; }
    CSRelation* GetFormalSelectedRelation() const override { return nullptr; }
    std::vector<CSObject*> GetFormalMultiSelection() const override { return {}; }
    void ClearFormalSelectedObject() override {}
    void ClearFormalSelectedRelation() override {}
    void ClearFormalMultiSelection() override {}
    void ResetFormalSelection() override {}
    bool GetSketchMapping(Mapping& /*mapping*/) const override { return false; }
    void SetBackgroundFlag(bool /*show*/) override {}
    bool RunRelationSheet(CSBinRelation& /*relation*/, RelationSheetChoice& /*choice*/) override { return false; }
    void OpenObjectInfo(CSObject* /*object*/) override {}
    void OpenRelationSheet(CSBinRelation* /*relation*/) override {}
    int GetProgressRange() const override { return 0; }
    int GetProgressPosition() const override { return 0; }
    bool ShowQueryResult(CPendrixDoc& /*doc*/, const QueryRun& /*run*/) override { return false; }
    bool AskScalePercent(double /*scaleFactor*/, double& /*percent*/) override { return false; }
    bool ConfigureView(ViewDisplayFlags& /*flags*/) override { return false; }
    void PrintSketchPage(SketchPrintMode /*mode*/) override {}
    void PrintDatabase() override {}
    void PrintSetup() override {}
    bool RunRotationDialog(int& /*angle*/) override { return false; }
    bool RunAttachmentDialog(std::list<std::string>& /*attachments*/) override { return false; }
    void SetCurrentDocument(bool /*current*/) override {}
    bool RunConfigurationSheet(CPendrixDoc& /*doc*/) override { return false; }
    void ZoomOneAndCenter() override {}
    bool RunDirSelectionDialog(FolderChoice& /*choice*/) override { return false; }
    void ShowDatabaseAnalysis(const CDBAnalysisValues& /*values*/) override {}
    bool RunRandomDBDialog(RandomDatasetsChoice& /*choice*/) override { return false; }
    bool PrintResultRanking(const std::vector<std::string>& /*sketches*/,
                            const std::vector<std::string>& /*descriptions*/, const std::string& /*remarks*/,
                            int /*lastItem*/) override {
        return false;
    }
};
