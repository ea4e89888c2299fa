// The program's own files: the folder of its executable, the pictures an
// application folder without its own takes from there, and the user guide.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/PendrixApp.h"
#include "platform/Files.h"
#include "support/DocTestSupport.h"

namespace fs = std::filesystem;

// Checks which folder the program regards as its own, and when the application falls back to the
// pictures kept there. The first test compares the path from Files with what the application
// object stores and derives from it; the second runs the fallback on four combinations of existing
// folders. Both work on the one object that GetPendrixApp() returns.
TEST(ProgramFilesTest, TheProgramFolderIsTheExecutablesFolder) {
    const std::string folder = Files::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The slash matters because file names are appended to the folder by plain concatenation, as
    // in the next checks.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::exists(folder + "pendrix_tests"));
    EXPECT_EQ(GetPendrixApp().m_ProgramFolder, folder);
    EXPECT_EQ(GetPendrixApp().UserGuidePath(), folder + "README.md");
}

TEST(ProgramFilesTest, AnApplicationFolderWithoutPicturesTakesThoseOfTheProgram) {
    ScopedAppFolder scoped;
    CPendrixApp& app = GetPendrixApp();
    const std::string program = scoped.Folder() + "program/";
    const std::string shipped = program + "resources/Bitmaps/";
    const std::string own = scoped.Folder() + "Bitmaps/";
    app.m_BitmapFolder = "Bitmaps/";
    struct Case {
        const char* name;
        bool ownFolder, shippedFolder;
        std::string programFolder;
        std::string expected;
    };
    const Case cases[] = {
        {"none of its own: the program's", false, true, program, shipped},
        {"its own folder is kept", true, true, program, own},
        {"the program has none either: unchanged", false, false, program, own},
        {"no program folder known: unchanged", false, true, "", own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both trees go before each case, since a folder left by the case before would change
        // which branch is taken.
        fs::remove_all(own);
        fs::remove_all(program);
        if (c.ownFolder) fs::create_directories(own);
        if (c.shippedFolder) fs::create_directories(shipped);
        // Set anew in each round, because the first case leaves the shipped path in this field.
        app.m_BitmapPath = own;
        app.m_ProgramFolder = c.programFolder;
        app.UseProgramPicturesWhenMissing();
        EXPECT_EQ(app.m_BitmapPath, c.expected);
    }
}
