#include "drawdialogs/FileTypeName.h"
#include <cstring>

namespace {

// The extension a type's pattern list names: what follows its first "*."
// up to the end of the list or the first ";"; "*" names none.
std::string ExtensionOf(const char* patterns)
{
  const std::size_t length = std::strlen(patterns);
  if (length < 2)
    return std::string();
  const char* start = patterns + 2;
  const char* end = std::strchr(start, ';');
  std::string extension(start, end ? static_cast<std::size_t>(end - start) : std::strlen(start));
  // The program's own filters use short extensions; a longer one is not one.
  if (extension.size() > 31 || extension == "*")
    return std::string();
  return extension;
}

} // namespace

bool NameForFileType(const char* filter, int index, const std::string& typed, std::size_t maxChars,
                     std::string* result)
{
  if (!filter || index < 1)
    return false;
  // Over index - 1 pairs of description and pattern list.
  const char* at = filter;
  for (int pair = 1; pair < index; ++pair) {
    if (!*at)
      return false;
    at += std::strlen(at) + 1; // description
    if (!*at)
      return false;
    at += std::strlen(at) + 1; // patterns
  }
  if (!*at)
    return false;
  const char* patterns = at + std::strlen(at) + 1;
  if (!*patterns)
    return false;
  const std::string extension = ExtensionOf(patterns);
  if (extension.empty() || typed.size() < 2)
    return false;
  // A dot in the first place of the file part is no extension, nor is one
  // in a folder of a typed path.
  const std::size_t slash = typed.find_last_of("\\/");
  const std::size_t filePart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = typed.find_last_of('.');
  const bool hasDot = dot != std::string::npos && dot > filePart;
  std::string name = hasDot ? typed.substr(0, dot + 1) : typed + ".";
  name += extension;
  if (name.size() > maxChars)
    return false;
  *result = name;
  return true;
}
