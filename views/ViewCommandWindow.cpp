#include "views/ViewCommandWindow.h"

#include <set>

#include <wx/dcclient.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "document/Commands.h"
#include "document/PendrixDoc.h"
#include "presentation/ViewCommands.h"
#include "views/CommandMenus.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"
#include "views/WxCanvas.h"

namespace {

// The commands the view carries out; the display switches are checked
// while they are on.
struct ViewCommand {
    int id;
    int CSketchViewState::*shown;
};
constexpr ViewCommand ViewCommandList[] = {
    {CmdZoomDialog, nullptr},
    {CmdCenterSketch, nullptr},
    {CmdFitSketch, nullptr},
    {CmdFitSketchKey, nullptr},
    {ViewCmdRedrawSketch, nullptr},
    {CmdConfigureView, nullptr},
    {CmdFormalView, nullptr},
    {CmdSketchView, nullptr},
    {CmdInterpretedView, nullptr},
    {CmdShowHideText, &CSketchViewState::m_ShowText},
    {CmdToggleInnerParts, &CSketchViewState::m_ShowInnerParts},
    {ViewCmdToggleStrokes, &CSketchViewState::m_ShowStrokes},
    {CmdToggleAnnotations, &CSketchViewState::m_ShowAnnotations},
    {CmdToggleLines, &CSketchViewState::m_ShowOutlineLines},
    {CmdToggleRegions, &CSketchViewState::m_ShowOutlineRegions},
    {CmdToggleSegments, &CSketchViewState::m_ShowSegments},
    {CmdToggleKernels, &CSketchViewState::m_ShowKernels},
    {CmdToggleAnalysis, &CSketchViewState::m_ShowDebugInfo},
    {CmdToggleObjectGeometry, nullptr},
    {CmdNextLinePart, nullptr},
    {CmdNextRegionPart, nullptr},
    {CmdToggleHighlight, nullptr},
    {CmdAnalyzeSelected, nullptr},
};

class CaretTimer : public wxTimer {
public:
    explicit CaretTimer(CViewCommands*& commands) : m_Commands(commands) {}
    void Notify() override {
        if (m_Commands) m_Commands->OnTimer();
    }

private:
    CViewCommands*& m_Commands;
};

// What the commands need of the canvas. It lives in the controller, so the
// caret timer stops with it whichever of canvas and controller goes first.
class CanvasCommandHost : public IViewCommandHost {
public:
    explicit CanvasCommandHost(CSketchCanvas& canvas) : m_Canvas(&canvas), m_Timer(m_Commands) {}
    ~CanvasCommandHost() override { m_Timer.Stop(); }

    void SetScrollSize(CSize size) override {
        if (!m_Canvas) return;
        m_Canvas->SetVirtualSize(size.cx, size.cy);
        m_Canvas->InvalidateBuffer();
    }
    void LockUpdates(bool lock) override {
        if (!m_Canvas) return;
        if (lock)
            m_Canvas->Freeze();
        else if (m_Canvas->IsFrozen())
            m_Canvas->Thaw();
    }
    void StartTimer(int, int periodMs) override { m_Timer.Start(periodMs); }
    void KillTimer(int) override { m_Timer.Stop(); }
    CSize GetTextExtent(const Font& font, const std::string& text, const Mapping& mapping) override {
        if (!m_Canvas) return {};
        wxClientDC dc(m_Canvas.get());
        CWxCanvas canvas(dc, mapping);
        canvas.SelectFont(font);
        return canvas.GetTextExtent(text);
    }
    // The label is written below the object in the label font; repainting
    // all of the window is the simple way to be sure it is covered.
    void InvalidateAnnotationLabel(const CSObject*) override {
        if (!m_Canvas) return;
        m_Canvas->InvalidateBuffer();
        m_Canvas->Refresh(false);
    }

    CViewCommands* m_Commands = nullptr;

private:
    wxWeakRef<CSketchCanvas> m_Canvas;
    CaretTimer m_Timer;
};

// The window host comes first so that it exists before the commands that
// keep a reference to it.
struct CommandHostHolder {
    explicit CommandHostHolder(CSketchCanvas& canvas) : m_WindowHost(canvas) {}
    CanvasCommandHost m_WindowHost;
};

class CWindowViewCommands : private CommandHostHolder, public CViewCommands {
public:
    CWindowViewCommands(CPendrixDoc& model, CSketchCanvas& canvas)
        : CommandHostHolder(canvas), CViewCommands(model, canvas.GetHost(), m_WindowHost) {
        m_WindowHost.m_Commands = this;
    }
    ~CWindowViewCommands() override { m_WindowHost.m_Commands = nullptr; }
};

CViewCommands* CommandsOf(CSketchCanvas& canvas) {
    return GetViewCommands(canvas.GetView());
}

void OnKey(CSketchCanvas& canvas, wxKeyEvent& event) {
    // Default processing follows in every case, so that characters come.
    event.Skip();
    CViewCommands* commands = CommandsOf(canvas);
    if (!commands) return;
    const int key = ViewKeyOf(event.GetKeyCode());
    if (!key) return;
    // Shift with Delete as the event carries it, not as the keyboard is
    // when the event is handled.
    if (key == ViewKeyDelete && event.ShiftDown()) commands->m_DeleteWithShift = 1;
    if (event.GetEventType() == wxEVT_KEY_DOWN) {
        // Keys with Ctrl or Alt are the accelerators' (Ctrl alone still counts).
        if ((event.ControlDown() || event.AltDown()) && key != ViewKeyControl) return;
        commands->OnKeyDown(key, true);
        // The press of Delete is the view's alone: no menu acts on it too.
        if (key == ViewKeyDelete) event.Skip(false);
    } else {
        commands->OnKeyUp(key);
    }
}

// Delete deletes when it is let go (with Shift: the whole sketch, after the
// question). Its press is the view's alone, taken before the key table and
// the menus see it: it runs neither the Edit menu's Delete or Delete All nor
// the key table's Shift+Delete, and nothing again and again while the key
// is held.
void OnKeyHook(CSketchCanvas& canvas, wxKeyEvent& event) {
    CViewCommands* commands = CommandsOf(canvas);
    if (!commands || ViewKeyOf(event.GetKeyCode()) != ViewKeyDelete || event.ControlDown() ||
        event.AltDown()) {
        event.Skip();
        return;
    }
    if (event.ShiftDown()) commands->m_DeleteWithShift = 1;
    commands->OnKeyDown(ViewKeyDelete, true);
}

void OnChar(CSketchCanvas& canvas, wxKeyEvent& event) {
    event.Skip();
    CViewCommands* commands = CommandsOf(canvas);
    if (!commands || event.ControlDown() || event.AltDown()) return;
    int code = event.GetUnicodeKey();
    if (code == WXK_NONE) code = event.GetKeyCode();
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        code = ViewKeyReturn;
        break;
    case WXK_ESCAPE:
        code = ViewKeyEscape;
        break;
    case WXK_BACK:
        code = ViewKeyBack;
        break;
    default:
        break;
    }
    if (code <= 0 || code >= WXK_START) return;
    commands->OnChar(code);
}

void BindViewCommands(CPendrixView& view) {
    for (const ViewCommand& command : ViewCommandList) {
        const int id = command.id;
        const int wxId = WxCommandId(id);
        CPendrixView* target = &view;
        view.Bind(
            wxEVT_MENU,
            [target, id](wxCommandEvent& event) {
                if (CViewCommands* commands = GetViewCommands(target))
                    commands->RunCommand(id);
                else
                    event.Skip();
            },
            wxId);
        const auto shown = command.shown;
        view.Bind(
            wxEVT_UPDATE_UI,
            [target, id, shown](wxUpdateUIEvent& event) {
                CViewCommands* commands = GetViewCommands(target);
                if (!commands) {
                    event.Skip();
                    return;
                }
                const std::optional<CommandUi> ui = commands->GetCommandState(id);
                event.Enable(ui ? ui->enabled : true);
                if (ui)
                    event.Check(ui->checked);
                else if (shown)
                    event.Check(commands->*shown != 0);
            },
            wxId);
    }
}

} // namespace

void PassKeyToView(CPendrixView& view, wxKeyEvent& event) {
    if (CSketchCanvas* canvas = view.GetCanvas())
        OnKey(*canvas, event);
    else
        event.Skip();
}

int ViewKeyOf(int wxKeyCode) {
    switch (wxKeyCode) {
    case WXK_BACK:
        return ViewKeyBack;
    case WXK_TAB:
        return ViewKeyTab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return ViewKeyReturn;
    case WXK_SHIFT:
        return ViewKeyShift;
    case WXK_CONTROL:
        return ViewKeyControl;
    case WXK_ESCAPE:
        return ViewKeyEscape;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return ViewKeyDelete;
    case WXK_MENU:
    case WXK_WINDOWS_MENU:
        return ViewKeyApps;
    default:
        break;
    }
    if (wxKeyCode >= 'a' && wxKeyCode <= 'z') return wxKeyCode - 'a' + 'A';
    if (wxKeyCode > 0 && wxKeyCode < WXK_START) return wxKeyCode;
    return 0;
}

std::unique_ptr<CSketchViewController> CreateViewController(CPendrixView& view, CSketchCanvas& canvas,
                                                            CPendrixDoc& model) {
    auto controller = std::make_unique<CWindowViewCommands>(model, canvas);
    CSketchCanvas* window = &canvas;
    canvas.Bind(wxEVT_KEY_DOWN, [window](wxKeyEvent& e) { OnKey(*window, e); });
    canvas.Bind(wxEVT_KEY_UP, [window](wxKeyEvent& e) { OnKey(*window, e); });
    canvas.Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent& e) { OnKeyHook(*window, e); });
    canvas.Bind(wxEVT_CHAR, [window](wxKeyEvent& e) { OnChar(*window, e); });
    BindViewCommands(view);
    return controller;
}

std::vector<int> ViewCommandIds() {
    std::vector<int> ids;
    for (const ViewCommand& command : ViewCommandList)
        ids.push_back(command.id);
    return ids;
}

CViewCommands* GetViewCommands(const CPendrixView* view) {
    return view ? dynamic_cast<CViewCommands*>(view->GetController()) : nullptr;
}
