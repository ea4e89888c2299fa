// Starts the wx side of Pendrix the way the program does, runs the tests
// against it and shuts it down again.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include "app/PendrixWxApp.h"
#include "document/PendrixApp.h"
#include "gui/GuiTestSupport.h"

namespace {
std::string g_Root;
}

const std::string& GuiTestRoot() {
    return g_Root;
}

std::string MakeTestFolder(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(g_Root) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

void PumpEvents() {
    for (int i = 0; i < 10; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);

    char pattern[] = "/tmp/pendrix-gui-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("pendrix_gui_tests: mkdtemp");
        return 1;
    }
    g_Root = pattern;
    // The recent-file profile goes below HOME; keep it out of the user's.
    setenv("HOME", g_Root.c_str(), 1);
    if (chdir(g_Root.c_str()) != 0) {
        std::perror("pendrix_gui_tests: chdir");
        return 1;
    }

    GetPendrixApp();
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "pendrix_gui_tests: the toolkit could not start (no display?)\n");
        return 1;
    }
    int status = 1;
    if (wxTheApp->CallOnInit()) {
        status = RUN_ALL_TESTS();
        wxTheApp->OnExit();
    } else {
        std::fprintf(stderr, "pendrix_gui_tests: the application did not start\n");
    }
    wxEntryCleanup();

    if (chdir("/") == 0) std::filesystem::remove_all(g_Root);
    return status;
}
