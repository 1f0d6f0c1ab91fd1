// What the save and open dialogs' hook does to the typed name when the user
// picks another file type: the name takes the new type's extension.
#pragma once
#include <string>

// filter: the dialog's pairs of description and pattern list, double-NUL
// ended; index: the new type, 1-based. The new name, or false when the name
// stays as typed (no such type, no extension, "*.*", a name shorter than 2
// characters, or a result longer than maxChars).
bool NameForFileType(const char* filter, int index, const std::string& typed, std::size_t maxChars,
                     std::string* result);
