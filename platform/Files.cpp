#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Files {

std::string GetWorkingDirectory()
{
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    if (ec) return "./";
    return WithTrailingSeparator(p.string());
}

bool SetWorkingDirectory(const std::string& path)
{
    std::error_code ec;
    fs::current_path(NormalizeStoredPath(path), ec);
    return !ec;
}

std::string ProgramFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !program.has_parent_path()) return "";
    return WithTrailingSeparator(program.parent_path().string());
}

bool FolderExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(NormalizeStoredPath(path), ec);
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(NormalizeStoredPath(path), ec);
}

bool CanReadFile(const std::string& path)
{
    if (!FileExists(path)) return false;
    std::ifstream in(NormalizeStoredPath(path), std::ios::binary);
    return static_cast<bool>(in);
}

bool CreateFolder(const std::string& path)
{
    std::error_code ec;
    return fs::create_directory(NormalizeStoredPath(path), ec) && !ec;
}

bool DeleteFile(const std::string& path)
{
    std::error_code ec;
    fs::path p(NormalizeStoredPath(path));
    if (!fs::is_regular_file(p, ec)) return false;
    return fs::remove(p, ec) && !ec;
}

std::string NormalizeStoredPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithTrailingSeparator(std::string path)
{
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

std::vector<std::string> ListDumpFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(NormalizeStoredPath(folder.empty() ? std::string(".") : folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        std::string name = it->path().filename().string();
        if (name.size() < 4) continue;
        std::string ext = name.substr(name.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".dmp") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScopedWorkingDirectory::ScopedWorkingDirectory() : m_Saved(GetWorkingDirectory()) {}
ScopedWorkingDirectory::~ScopedWorkingDirectory() { SetWorkingDirectory(m_Saved); }

} // namespace Files
