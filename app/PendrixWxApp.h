// The wx application: starts the toolkit and shows the main frame.
#pragma once

#include <wx/wx.h>

class PendrixWxApp : public wxApp {
public:
    bool OnInit() override;
};
