// The resolution a new page gets, for pasted images and opened files alike.
#pragma once
#include <functional>
#include <optional>

struct TPropertyStruct;

constexpr int MinPageDpi = 1;
constexpr int MaxPageDpi = 4800;

// headerDpi when it is usable (1 to 4800); else the settings' assumed
// resolution when they say to assume one; else the user is asked (ask
// answers whether to go on) and the page gets fallback; none when the user
// declines.
std::optional<int> ResolvePageDpi(int headerDpi, const TPropertyStruct* settings,
                                  const std::function<bool()>& ask, int fallback);

// What a file without a usable resolution gets when the user opens it all
// the same: the resolution the file settings name for such files (their
// default when the record holds none a page may have).
int AssumedFileDpi(const TPropertyStruct* settings);
