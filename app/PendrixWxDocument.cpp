/*
 * Keeps one sketch window's query settings for the life of its document, read at construction and
 * written back at destruction if m_SaveOnExit is 1; opening and saving always answer false.
 */
#include "app/PendrixWxDocument.h"

#include "document/PendrixApp.h"

wxIMPLEMENT_DYNAMIC_CLASS(PendrixWxDocument, wxDocument);

PendrixWxDocument::PendrixWxDocument() {
    CPendrixApp& app = GetPendrixApp();
    m_Settings.SetDefaults(app.m_AppFolder);
    app.ReadIniFile(&m_Settings);
}

PendrixWxDocument::~PendrixWxDocument() {
    CPendrixApp& app = GetPendrixApp();
    if (app.m_SaveOnExit == 1) app.WriteIniFile(&m_Settings);
}

bool PendrixWxDocument::DoOpenDocument(const wxString&) {
    return false;
}

bool PendrixWxDocument::DoSaveDocument(const wxString&) {
    return false;
}
