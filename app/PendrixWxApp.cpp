#include "app/PendrixWxApp.h"

#include "document/PendrixApp.h"

bool PendrixWxApp::OnInit()
{
    GetPendrixApp();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pendrix");
    frame->Maximize();
    frame->Show();
    return true;
}
