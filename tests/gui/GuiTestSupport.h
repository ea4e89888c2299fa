// Shared helpers of the GUI tests, which run inside one started Pendrix
// application (GuiTestMain.cpp) on a virtual display.
#pragma once

#include <string>

#include <wx/evtloop.h>

class CPendrixDoc;
class CPendrixWxDoc;

// The application's event loop as a command handler sees it: active, but
// not running, so that what yields to it (a progress bar) yields as in the
// program.
class ActiveEventLoop {
public:
    ActiveEventLoop() : m_Activator(&m_Loop) {}
    ActiveEventLoop(const ActiveEventLoop&) = delete;
    ActiveEventLoop& operator=(const ActiveEventLoop&) = delete;
    wxEventLoopBase& Loop() { return m_Loop; }

private:
    wxGUIEventLoop m_Loop;
    wxEventLoopActivator m_Activator;
};

// The temporary folder the tests run in; it was the working directory when
// the application object was made, so it is the application folder.
const std::string& GuiTestRoot();

// A fresh empty folder below the test root, with a trailing '/'.
std::string MakeTestFolder(const std::string& name);

// Lets pending events, idle work and deferred window deletions run.
void PumpEvents();

// The current sketch document, with the main window and a new sketch made
// first when there are none; null when the main window cannot be made.
CPendrixWxDoc* OpenSketchDocument();

std::string ReadWholeFile(const std::string& path);

// Points model's query at folder + "database/" and stores count sketches
// there without a window (the store confirmation says yes): sketch k drawn
// from seed firstSeed + k with 2 + k % sizes objects.
void StoreDrawnSketches(CPendrixDoc& model, const std::string& folder, int count, unsigned firstSeed, int sizes);

// A mixed sketch of the given number of objects drawn with the pen of seed
// 17 and analysed, on a fixed clock (it seeds the clipping's retries).
void DrawAnalysedMixedSketch(CPendrixDoc& doc, int objects);

class wxImage;
class wxWindow;

// Lets every pending drawing reach the X server and saves a picture of the
// whole screen as PENDRIX_SCREENSHOTS/name, for a reviewer to look at.
// False when the picture could not be taken.
bool SaveScreenshot(const std::string& name);

// What a window shows now, read back from the screen, once the events
// waiting have run and what is invalid in it is painted.
wxImage CaptureWindow(wxWindow* window);
// The same without letting pending events run first: what the window shows
// in the middle of a command.
wxImage CaptureWindowAsShown(wxWindow* window);
// Whether the process pid shows a dialog box on the test's display now (a
// program the test started: its windows are read from the X server).
bool ShowsDialogOnScreen(int pid);
// Repaints the whole window, waits (two seconds at most) until the toolkit
// has delivered that paint, which it does at its next frame, and reads back
// what it shows then.
wxImage RepaintAndCaptureWindow(wxWindow* window);
