// The file part of a path: what follows its last backslash or slash.
#pragma once
#include <string>

// Points into path; path itself when it names no folder.
const char* FilePartOf(const char* path);
// The file part of name's full path; false when the full path cannot be formed.
bool FullPathFilePart(const char* name, std::string* filePart);
