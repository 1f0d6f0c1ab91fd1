// Helpers for tests that run under Wine: where the shipped binaries are,
// reading the registry back independently of the code under test, files.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace testing_support {

// Folder of velmora.exe and its libraries, as a Windows path with a trailing backslash.
std::string BinDir();
// Folder of the test executables (Windows path, trailing backslash).
std::string TestBinDir();
// The source tree (Windows path, trailing backslash), for fixtures.
std::string SourceDir();
// A Unix path of this machine as Wine sees it (drive Z:), with a trailing backslash.
std::string WinePath(const std::string& unixPath);

// Reads root\path\value raw: false when it is missing.
bool QueryRegistry(HKEY root, const std::string& path, const char* valueName,
                   DWORD* type, std::vector<BYTE>* data);
bool RegistryKeyExists(HKEY root, const std::string& path);
void DeleteRegistryTree(HKEY root, const std::string& path);

// The whole file, or false when it does not exist.
bool ReadWholeFile(const std::string& path, std::string* content);
bool FileExists(const std::string& path);

} // namespace testing_support
