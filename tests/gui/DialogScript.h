// Driving the program's modal dialogs from a test: the next dialogs that
// open run the given steps once they are shown, one step list per dialog in
// order; the steps end the dialog themselves. Objects with strokes for the
// previews of the relation sheet and the object dialogs.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "recognition/SketchObject.h"
#include "support/PairObjects.h"

class DialogScript : public wxModalDialogHook {
public:
    using Steps = std::function<void(wxDialog*)>;
    DialogScript() { Register(); }
    ~DialogScript() override { Unregister(); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void Then(Steps steps) { m_Scripts.push_back(std::move(steps)); }
    int Opened() const { return m_Opened; }

protected:
    int Enter(wxDialog* dialog) override {
        ++m_Opened;
        if (m_Scripts.empty()) return wxID_CANCEL; // an unexpected dialog never blocks the tests
        Steps steps = std::move(m_Scripts.front());
        m_Scripts.pop_front();
        dialog->CallAfter([dialog, steps] { steps(dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<Steps> m_Scripts;
    int m_Opened = 0;
};

// A button pressed as a click would press it.
inline void Press(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline void PressId(wxDialog* dialog, int id) {
    Press(dialog->FindWindow(id));
}

inline void LeaveField(wxWindow* field) {
    wxFocusEvent event(wxEVT_KILL_FOCUS, field->GetId());
    event.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(event);
}

// A stroke along the points, listed by the object without analysing it again.
inline void AddStroke(CSObject& object, const std::vector<CPoint>& points) {
    StrokePtr stroke = CSObject::NewElement();
    for (const CPoint& p : points) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        stroke->PushBack(q);
    }
    stroke->m_pObject = &object;
    object.m_StrokeList.push_back(stroke);
}

inline std::unique_ptr<CSObject> DrawnRegion(const std::vector<CPoint>& ring) {
    auto o = PairObjects::RegionObject(ring);
    AddStroke(*o, ring);
    return o;
}

inline std::unique_ptr<CSObject> DrawnLine(const std::vector<CPoint>& kernel) {
    auto o = PairObjects::LineObject(kernel);
    AddStroke(*o, kernel);
    return o;
}
