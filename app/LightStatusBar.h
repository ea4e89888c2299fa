// The main frame's status bar: the framework's prompt (pane 0), the message
// line that long operations write (pane 1), the database folder name of the
// current sketch (the one the next store or query uses), the three processing lights at the right end and
// the mark of a sketch with an attachment. It paints all of it itself from
// the values it holds, so every repaint shows them again.
#pragma once

#include <array>
#include <string>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/statusbr.h>

class CLightStatusBar : public wxStatusBar {
public:
    // The space at the right end that holds the lights.
    static constexpr int RightMargin = 52;
    // The light bitmaps' file names, in the order of the light states 1 to 5.
    static const std::array<const char*, 5> LightFiles;

    // Creates the bar with its three panes and reads the light bitmaps from
    // the application's bitmap folder.
    explicit CLightStatusBar(wxWindow* parent);

    // The three light states (objects, relations, database; 1 grey to 5
    // blue). Setting them does not repaint: Redraw does.
    void SetLights(int objects, int relations, int database);
    std::array<int, 3> GetLights() const { return m_Lights; }
    // The message line: when it differs from the text shown, drawn at once,
    // or at the bar's next paint.
    void SetMessageText(const wxString& text, bool drawNow = true);
    const wxString& GetMessageText() const { return m_WantedMessage; }
    // The message line as last drawn: shortened with an ellipsis where it
    // would run into the database folder name.
    const wxString& GetDrawnMessageText() const { return m_ShownMessage; }
    // The database folder name last drawn; it follows the current sketch's
    // at the next idle time.
    const wxString& GetShownDatabaseName() const { return m_ShownDatabase; }
    // Repaints the whole bar at once.
    void Redraw();
    // Reads the five light bitmaps from folder (a path ending with '/'); a
    // bitmap that cannot be read is not drawn.
    void LoadLightBitmaps(const std::string& folder);
    bool HasLightBitmap(int state) const;
    // Where a light (0 objects, 1 relations, 2 database) and the attachment
    // mark are drawn, in the bar's client coordinates.
    wxRect LightRect(int light) const;
    wxRect AttachmentMarkRect() const;
    // Pane 0 without borders and of the given width, where the progress bar
    // goes while a command works; shown at the bar's next paint.
    void SetPromptPaneWidth(int width);
    // Pane 0's width while no progress bar is shown, from the start on: the
    // message line has its room beside it.
    static constexpr int IdlePromptWidth = 500;

protected:
    // A pane's new text shows at the bar's next paint, not at once: the
    // bar's own message line is what long operations write.
    void DoUpdateStatusText(int number) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void DrawPromptText(wxDC& dc);
    void DrawMessageLine(wxDC& dc);
    void DrawDatabaseName(wxDC& dc);
    void DrawLights(wxDC& dc);
    void DrawAttachmentMark(wxDC& dc);
    // The database folder name that the next store or query uses: that of
    // the current sketch, else of the first document of the sketch
    // template; empty without one.
    wxString DatabaseNameToShow() const;
    void OnIdle(wxIdleEvent& event);

    std::array<int, 3> m_Lights{1, 1, 1};
    std::array<wxBitmap, 5> m_LightBitmaps;
    wxString m_ShownPrompt;
    wxString m_ShownMessage;
    wxString m_WantedMessage;
    wxString m_ShownDatabase;
    wxFont m_Font;
    int m_PromptWidth = IdlePromptWidth; // narrower while a progress bar is shown
    int m_MessageWidth = 0; // the message line, as wide as its placeholder
    int m_DatabaseLeft = 0; // where the database folder name begins, at the last paint

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(CLightStatusBar);
};
