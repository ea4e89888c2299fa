/*
 * Runs the Files helpers against real files in a temporary folder: listing dumps, converting
 * separators, making folders, deleting files and changing the working directory. The fixture makes
 * the folder before a test and drops it afterwards, keeping its path both as an fs::path, for
 * set-up and cross-checks through std::filesystem, and as a string ending in '/', for the calls
 * under test. The working directory belongs to the whole process, so tests that change it first
 * take a ScopedWorkingDirectory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Temp.emplace(CurrentTestFolderName("pendrix_files_"));
        m_Dir = m_Temp->Path();
        m_Folder = m_Dir.string() + "/";
    }
    void TearDown() override { m_Temp.reset(); }
    // The temporary stream closes at the end of the statement, so the one-byte file is on disk
    // when Touch returns.
    void Touch(const std::string& name) { std::ofstream(m_Dir / name) << "x"; }

    std::optional<TempFolder> m_Temp;
    fs::path m_Dir;
    std::string m_Folder;
};

TEST_F(FilesTest, ListDumpFilesMatchesWithoutCaseSortedByName) {
    for (const char* name :
         {"b.dmp", "A.DMP", "c.Dmp", "B2.dmp", "d.dmp.bak", "e.txt", "dmp", "x.dmpx", "a_dmp"})
        Touch(name);
    // A folder whose name matches and a match one level down: neither may be listed, so entries
    // must be files and the search must not descend.
    fs::create_directory(m_Dir / "folder.dmp");
    fs::create_directory(m_Dir / "sub");
    std::ofstream(m_Dir / "sub" / "inner.dmp") << "x";

    // The order is by character code, capitals first. Ignoring case would put b.dmp before B2.dmp,
    // because '.' sorts before '2'.
    const std::vector<std::string> expected = {"A.DMP", "B2.dmp", "b.dmp", "c.Dmp"};
    EXPECT_EQ(Files::ListDumpFiles(m_Folder), expected);
    EXPECT_EQ(Files::ListDumpFiles(m_Dir.string()), expected);

    // A stored folder path with Windows separators names the same folder.
    std::string stored = m_Dir.string();
    for (char& c : stored)
        if (c == '/') c = '\\';
    EXPECT_EQ(Files::ListDumpFiles(stored + "\\"), expected);

    EXPECT_TRUE(Files::ListDumpFiles(m_Folder + "missing/").empty());
    EXPECT_EQ(Files::ListDumpFiles(m_Folder + "sub"), std::vector<std::string>{"inner.dmp"});
}

TEST_F(FilesTest, ListDumpFilesOfTheWorkingDirectory) {
    Touch("one.dmp");
    // Must be taken before the change. Its destructor restores the old directory even if the
    // ASSERT leaves early, and does so before TearDown drops the folder.
    Files::ScopedWorkingDirectory keep;
    ASSERT_TRUE(Files::SetWorkingDirectory(m_Folder));
    EXPECT_EQ(Files::ListDumpFiles(""), std::vector<std::string>{"one.dmp"});
}

TEST(Files, StoredPathSeparators) {
    struct Case {
        const char* in;
        const char* normalized;
        const char* withSeparator;
    };
    // Normalizing turns backslashes into slashes. Adding a separator leaves existing ones alone
    // and appends '/' unless the path ends in either kind; an empty path stays empty, since "/"
    // would name the root.
    const Case cases[] = {
        {"C:\\Data\\Sketches\\", "C:/Data/Sketches/", "C:\\Data\\Sketches\\"},
        {"Data\\rec00042.dmp", "Data/rec00042.dmp", "Data\\rec00042.dmp/"},
        {"/tmp/db", "/tmp/db", "/tmp/db/"},
        {"mixed/a\\b", "mixed/a/b", "mixed/a\\b/"},
        {"", "", ""},
        {"/", "/", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Files::NormalizeStoredPath(c.in), c.normalized) << c.in;
        EXPECT_EQ(Files::WithTrailingSeparator(c.in), c.withSeparator) << c.in;
    }
}

TEST_F(FilesTest, CreateFolderMakesOneLevel) {
    const std::string made = m_Folder + "RandDBs";
    EXPECT_FALSE(Files::FolderExists(made));
    EXPECT_TRUE(Files::CreateFolder(made));
    EXPECT_TRUE(Files::FolderExists(made));
    EXPECT_TRUE(Files::FolderExists(made + "/"));
    // False also means that the folder exists, so callers can't read it as "no such folder".
    EXPECT_FALSE(Files::CreateFolder(made)) << "already there";
    EXPECT_FALSE(Files::CreateFolder(m_Folder + "no/such/parent"));
    EXPECT_FALSE(Files::FolderExists(m_Folder + "no"));
    EXPECT_TRUE(Files::CreateFolder(m_Folder + "RandDBs\\RandDB1"));
    // Folder paths the program keeps end with a separator.
    EXPECT_TRUE(Files::CreateFolder(m_Folder + "RandDBs/RandDB2/"));
    EXPECT_TRUE(fs::is_directory(m_Dir / "RandDBs" / "RandDB2"));
    EXPECT_TRUE(fs::is_directory(m_Dir / "RandDBs" / "RandDB1"));
    EXPECT_FALSE(Files::FileExists(made));
    EXPECT_FALSE(Files::FolderExists(""));
}

TEST_F(FilesTest, FilesAreReadAndDeletedOnlyAsFiles) {
    Touch("rec.dmp");
    const std::string file = m_Folder + "rec.dmp";
    EXPECT_TRUE(Files::FileExists(file));
    EXPECT_TRUE(Files::CanReadFile(file));
    EXPECT_FALSE(Files::CanReadFile(m_Folder));
    EXPECT_FALSE(Files::CanReadFile(m_Folder + "missing.dmp"));
    EXPECT_FALSE(Files::FileExists(""));

    fs::create_directory(m_Dir / "keep");
    // The folder is empty, so std::filesystem::remove would delete it; DeleteFile has to check for
    // a file first.
    EXPECT_FALSE(Files::DeleteFile(m_Folder + "keep"));
    EXPECT_TRUE(fs::is_directory(m_Dir / "keep"));
    EXPECT_TRUE(Files::DeleteFile(file));
    EXPECT_FALSE(Files::FileExists(file));
    EXPECT_FALSE(Files::DeleteFile(file));
}

TEST_F(FilesTest, ScopedWorkingDirectoryRestores) {
    const std::string before = Files::GetWorkingDirectory();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), '/');
    fs::create_directory(m_Dir / "inner");
    {
        Files::ScopedWorkingDirectory keep;
        EXPECT_EQ(keep.Saved(), before);
        ASSERT_TRUE(Files::SetWorkingDirectory(m_Folder));
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(fs::canonical(Files::GetWorkingDirectory()), fs::canonical(m_Dir));
        {
            Files::ScopedWorkingDirectory nested;
            ASSERT_TRUE(Files::SetWorkingDirectory("inner"));
            EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(m_Dir / "inner"));
        }
        EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(m_Dir));
        // A failed change must leave the current directory as it was.
        EXPECT_FALSE(Files::SetWorkingDirectory(m_Folder + "missing"));
        EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(m_Dir));
    }
    EXPECT_EQ(Files::GetWorkingDirectory(), before);
}

} // namespace
