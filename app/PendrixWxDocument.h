// The framework's document for one sketch window. It stays thin: the query
// settings it owns stand for the sketch model, which takes their place in
// the document later; the framework part only ties windows to it.
#pragma once

#include <wx/docview.h>

#include "document/QuerySettings.h"

class PendrixWxDocument : public wxDocument {
public:
    // Starts from the default settings and reads the configuration file over
    // them, as every new sketch does.
    PendrixWxDocument();
    // Writes the configuration file while "Save on exit?" is set.
    ~PendrixWxDocument() override;

    CQuerySettings& GetQuerySettings() { return m_Settings; }
    const CQuerySettings& GetQuerySettings() const { return m_Settings; }

protected:
    // Sketch files are neither read nor written here; answering false keeps
    // the framework from treating an untouched file as opened or saved.
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    CQuerySettings m_Settings;

    wxDECLARE_DYNAMIC_CLASS(PendrixWxDocument);
    wxDECLARE_NO_COPY_CLASS(PendrixWxDocument);
};
