#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& name) : m_Path(fs::temp_directory_path() / name) {
    fs::remove_all(m_Path);
    fs::create_directories(m_Path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(m_Path, ec);
}

std::string CurrentTestFolderName(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return prefix + info->name() + "_" + std::to_string(::getpid());
}
