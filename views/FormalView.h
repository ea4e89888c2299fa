// The formal view: a second window on a sketch that shows it as a graph of
// symbols (presentation/FormalLayout). The window paints the layout in plain
// pixels, hands it the mouse and key events, carries out its repaint
// requests and shows the legend (views/FormalLegend).
#pragma once

#include <memory>

#include <wx/docview.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "presentation/FormalLayout.h"
#include "presentation/FormalSymbols.h"

class CFormalLegend;
class CPendrixDoc;
class IDocumentDialogRunner;
class CFormalCanvas;

class CFormalView : public wxView, public IFormalViewHost {
public:
    CFormalView() = default;
    ~CFormalView() override;

    // Makes the child frame and the window; the grid follows when the
    // window is first painted, at its real size.
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // Closing the formal view leaves the sketch open.
    bool OnClose(bool deleteWindow) override;

    // Null until OnCreate, and after the view lost its document.
    CFormalLayout* GetLayout() const { return m_Layout.get(); }
    wxWindow* GetCanvas() const;
    CPendrixDoc* GetModel() const;
    CFormalLegend* GetLegend() const { return m_Legend.get(); }
    // The initial update, once the window has a size.
    void InitialUpdate();

    // ---- what the layout asks of the window ----
    void InvalidateRect(const CRect& pixels, bool erase) override;
    void InvalidateAll(bool erase) override;
    void UpdateNow() override;
    void ToggleLegend(int x, int y) override;
    void ShowObjectInfo(CSObject* object) override;
    void ShowRelationSheet(CSBinRelation* relation) override;

    void CloseLegend();
    // The Legend command: the legend at (5, 80).
    void OnLegend();

private:
    // The dialogs of the document's windows, or null without a document.
    IDocumentDialogRunner* Views() const;
    void BindCommands();

    CFormalCanvas* m_Canvas = nullptr; // owned by the child frame
    std::unique_ptr<CFormalLayout> m_Layout;
    CSymbolPictures m_Pictures;
    wxWeakRef<CFormalLegend> m_Legend; // a top-level window; destroyed by the toolkit

    wxDECLARE_DYNAMIC_CLASS(CFormalView);
    wxDECLARE_NO_COPY_CLASS(CFormalView);
};
