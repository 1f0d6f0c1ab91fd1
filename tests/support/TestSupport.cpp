#include "tests/support/TestSupport.h"
#include <cstdio>

namespace testing_support {

std::string WinePath(const std::string& unixPath)
{
  std::string p = "Z:" + unixPath;
  for (char& c : p)
    if (c == '/')
      c = '\\';
  if (p.back() != '\\')
    p += '\\';
  return p;
}

std::string BinDir() { return WinePath(VELMORA_BIN_DIR_UNIX); }
std::string TestBinDir() { return WinePath(VELMORA_TEST_BIN_DIR_UNIX); }
std::string SourceDir() { return WinePath(VELMORA_SOURCE_DIR_UNIX); }

bool QueryRegistry(HKEY root, const std::string& path, const char* valueName,
                   DWORD* type, std::vector<BYTE>* data)
{
  HKEY key;
  if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD bytes = 0;
  DWORD t = 0;
  LONG rc = ::RegQueryValueExA(key, valueName, nullptr, &t, nullptr, &bytes);
  if (rc == ERROR_SUCCESS) {
    data->resize(bytes);
    rc = ::RegQueryValueExA(key, valueName, nullptr, &t, data->data(), &bytes);
    data->resize(bytes);
  }
  ::RegCloseKey(key);
  if (type)
    *type = t;
  return rc == ERROR_SUCCESS;
}

bool RegistryKeyExists(HKEY root, const std::string& path)
{
  HKEY key;
  if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

void DeleteRegistryTree(HKEY root, const std::string& path)
{
  ::RegDeleteTreeA(root, path.c_str());
  ::RegDeleteKeyA(root, path.c_str());
}

bool ReadWholeFile(const std::string& path, std::string* content)
{
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  content->clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    content->append(buf, n);
  std::fclose(f);
  return true;
}

bool FileExists(const std::string& path)
{
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace testing_support
