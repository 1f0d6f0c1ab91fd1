// The parts of a file name the program looks at: the file part of a path
// (what follows its last backslash or slash) and the ending that names its type.
#pragma once
#include <string>

// Points into path; path itself when it names no folder.
const char* FilePartOf(const char* path);
// The file part of name's full path; false when the full path cannot be formed.
bool FullPathFilePart(const char* name, std::string* filePart);
// The last four characters of a name longer than four, in lower case (".tif",
// "tiff", ".jpg", "jpeg", ...): what names a file's type. Empty for a shorter
// name, which names none.
std::string TypeEnding(const std::string& name);
