/*
 * Runs the commands that belong to the whole program. The two dataset tools get a
 * CDocumentManagerHost, which turns their requests about CPendrixDoc models into calls on the
 * wxWidgets document manager and finds the CPendrixWxDoc that owns a model by comparing addresses.
 * The host keeps no state: it asks the manager anew at each call, so it sees documents opened or
 * closed in between.
 */
#include "app/ApplicationTools.h"

#include <wx/app.h>
#include <wx/docview.h>

#include "app/HelpWindow.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "dialogs/PreferencesDlg.h"
#include "document/Commands.h"
#include "document/DatabaseTools.h"

namespace {

// The sketch documents of the document manager, as the tools see them.
class CDocumentManagerHost : public IDatabaseToolsHost {
public:
    CPendrixDoc* CurrentDocument() override {
        wxDocManager* m = wxGetApp().GetDocManager();
        auto* doc = m ? dynamic_cast<CPendrixWxDoc*>(m->GetCurrentDocument()) : nullptr;
        return doc ? &doc->GetModel() : nullptr;
    }
    std::vector<CPendrixDoc*> OpenDocuments() override {
        std::vector<CPendrixDoc*> open;
        for (CPendrixWxDoc* d : Documents())
            open.push_back(&d->GetModel());
        return open;
    }
    bool SaveDocument(CPendrixDoc& doc) override {
        CPendrixWxDoc* d = Find(doc);
        // False both when no open sketch document holds this model and when saving fails.
        return d && d->Save();
    }
    void CloseDocument(CPendrixDoc& doc) override {
        if (CPendrixWxDoc* d = Find(doc)) Close(d);
    }
    void CloseAllDocuments() override {
        // Documents returns a list of its own, so the manager can drop each closed document from
        // its list without disturbing this loop.
        for (CPendrixWxDoc* d : Documents())
            Close(d);
    }
    CPendrixDoc* CreateDocument() override {
        wxDocManager* m = wxGetApp().GetDocManager();
        auto* doc = m ? dynamic_cast<CPendrixWxDoc*>(m->CreateDocument(wxString(), wxDOC_NEW)) : nullptr;
        return doc ? &doc->GetModel() : nullptr;
    }

private:
    static std::vector<CPendrixWxDoc*> Documents() {
        std::vector<CPendrixWxDoc*> docs;
        wxDocManager* m = wxGetApp().GetDocManager();
        if (!m) return docs;
        // A document counts only when both its class and its template are the sketch's; others the
        // manager holds are left out.
        for (wxDocument* d : m->GetDocumentsVector())
            if (auto* sketch = dynamic_cast<CPendrixWxDoc*>(d);
                sketch && d->GetDocumentTemplate() == wxGetApp().GetSketchTemplate())
                docs.push_back(sketch);
        return docs;
    }
    static CPendrixWxDoc* Find(CPendrixDoc& model) {
        for (CPendrixWxDoc* d : Documents())
            if (&d->GetModel() == &model) return d;
        return nullptr;
    }
    // Saved (or without anything to save) already: closed without a
    // question.
    static void Close(CPendrixWxDoc* doc) {
        doc->Modify(false);
        // Forced closing deletes the document and its views, so doc must not be used after this.
        if (wxDocManager* m = wxGetApp().GetDocManager()) m->CloseDocument(doc, true);
    }
};

} // namespace

const std::set<int>& ApplicationToolCommands() {
    // BindFrameCommands binds a menu handler for each command in this set, so a new case in
    // RunApplicationTool needs its command here as well.
    static const std::set<int> commands = {CmdUserPreferences, CmdReprocessDatasets, CmdAnalyzeDatasets,
                                           CmdHelpTopics};
    return commands;
}

bool RunApplicationTool(int command) {
    CDocumentManagerHost host;
    switch (command) {
    case CmdUserPreferences: {
        // The settings are kept in memory; the file is written when a
        // sketch closes or the configuration is saved.
        CPreferencesDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        dialog.ShowModal();
        return true;
    }
    case CmdReprocessDatasets:
        DatabaseTools::ReprocessDatasets(host);
        return true;
    case CmdAnalyzeDatasets:
        DatabaseTools::AnalyzeDatasets(host);
        return true;
    case CmdHelpTopics:
        CHelpWindow::ShowUserGuide(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        return true;
    default:
        return false;
    }
}
