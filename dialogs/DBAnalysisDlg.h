// "  Database Analysis ": the statistics of a database folder as the
// Analyze Datasets command computed them, in 21 texts.
#pragma once

#include <wx/dialog.h>

#include "presentation/DocumentDialogs.h"

class CDBAnalysisDlg : public wxDialog {
public:
    enum : int { IdSave = 1238 };
    CDBAnalysisDlg(wxWindow* parent, const CDBAnalysisValues& values);
};
