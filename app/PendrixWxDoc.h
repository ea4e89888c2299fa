// The framework's document of one sketch window: a thin shell over the
// sketch model CPendrixDoc, which it owns. The model reaches the windows
// only through the views interface this shell gives it (CSketchViews); the
// framework's hooks (new, open, save, the question before a close) are
// handed on to the model's.
#pragma once

#include <memory>

#include <wx/docview.h>

#include "app/SketchViews.h"
#include "document/PendrixDoc.h"
#include "views/SketchWindowDocument.h"

class CPendrixWxDoc : public wxDocument, public ISketchWindowDocument {
public:
    // Makes the model, which reads the configuration file.
    CPendrixWxDoc();
    // Frees the model, which writes the configuration file while "Save on
    // exit?" is set.
    ~CPendrixWxDoc() override;

    // False only while the document is being destroyed.
    bool HasModel() const { return m_Model != nullptr; }
    CPendrixDoc& GetModel() override { return *m_Model; }
    const CPendrixDoc& GetModel() const { return *m_Model; }
    CSketchViews& GetSketchViews() { return m_Views; }
    IDocumentDialogRunner& GetDialogRunner() override { return m_Views; }

    bool OnNewDocument() override;
    // A file named by the framework (the command line, a recent file): read
    // into this new sketch; false when it could not be read.
    bool OnOpenDocument(const wxString& file) override;
    bool OnSaveDocument(const wxString& file) override;
    // Save and Save As of the File menu.
    bool Save() override;
    bool SaveAs() override;
    // Asked before the document closes; false keeps it open.
    bool OnSaveModified() override;
    bool OnCloseDocument() override;
    bool CanCloseFrame(wxView* view) override;

    bool IsModified() const override;
    void Modify(bool modified) override;

    // After the model has read or written its dump file: the window title,
    // the document's file and the recent-file list follow the model's path.
    void ShowDumpFile();

protected:
    // Sketch files are the model's dump files, read and written by it; the
    // framework's own serialisation does nothing.
    wxSTD ostream& SaveObject(wxSTD ostream& stream) override { return stream; }
    wxSTD istream& LoadObject(wxSTD istream& stream) override { return stream; }

private:
    std::unique_ptr<CPendrixDoc> m_Model;
    CSketchViews m_Views;
    // The sketch is closing as a whole: its windows then go without the
    // formal view's message.
    bool m_Closing = false;

    wxDECLARE_DYNAMIC_CLASS(CPendrixWxDoc);
    wxDECLARE_NO_COPY_CLASS(CPendrixWxDoc);
};
