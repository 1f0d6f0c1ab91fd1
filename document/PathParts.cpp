/*
 * Picks out the file part of a path, the file part of a name's full path, and a name's last four
 * characters lowered as its type ending.
 */
#include "document/PathParts.h"
#include <windows.h>
#include <cctype>

const char* FilePartOf(const char* path)
{
  // A null path answers an empty string rather than null.
  if (!path)
    return "";
  const char* part = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/')
      part = c + 1;
  return part;
}

bool FullPathFilePart(const char* name, std::string* filePart)
{
  if (!name || !*name)
    return false;
  char full[MAX_PATH];
  const DWORD got = ::GetFullPathNameA(name, MAX_PATH, full, nullptr);
  // A result of MAX_PATH or more is the length the full path would need, so it did not fit.
  if (got == 0 || got >= MAX_PATH)
    return false;
  *filePart = FilePartOf(full);
  return true;
}

std::string TypeEnding(const std::string& name)
{
  // "x.tif" gives ".tif"; a name of four characters or fewer gives an empty ending.
  if (name.size() <= 4)
    return std::string();
  std::string end = name.substr(name.size() - 4);
  for (char& c : end)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end;
}
