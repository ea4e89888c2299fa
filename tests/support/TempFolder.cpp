/*
 * File helpers for tests: whole-file reading and writing, sorted folder listings, and two guards
 * that act in their constructor and undo it in their destructor. FileSizeLimit changes the limit
 * and signal handling of the whole process, so its scope should cover just the writes under test.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& name) : m_Path(fs::temp_directory_path() / name) {
    fs::remove_all(m_Path);
    fs::create_directories(m_Path);
}

TempFolder::~TempFolder() {
    // With an error code a failed removal does not throw, which in a destructor would end the
    // process.
    std::error_code ec;
    fs::remove_all(m_Path, ec);
}

std::string CurrentTestFolderName(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name holds a slash before its row's name.
    std::string name = info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return prefix + name + "_" + std::to_string(::getpid());
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_Saved);
    m_Handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_Saved;
    // The hard limit stays as it was, so the destructor may raise the soft one again without
    // special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    // The limit goes back before the handler, so the signal stays ignored while the small limit
    // holds.
    setrlimit(RLIMIT_FSIZE, &m_Saved);
    std::signal(SIGXFSZ, m_Handler);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}
