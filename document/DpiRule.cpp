/*
 * Picks a new page's resolution in this order: a header value from 1 to 4800, then the settings'
 * assumed value, then fallback once the ask callback agrees.
 */
#include "document/DpiRule.h"
#include "print/TPropertyStruct.h"

std::optional<int> ResolvePageDpi(int headerDpi, const TPropertyStruct* settings,
                                  const std::function<bool()>& ask, int fallback)
{
  if (headerDpi >= MinPageDpi && headerDpi <= MaxPageDpi)
    return headerDpi;
  if (settings && settings->AssumeDPI)
    return settings->AssumedDPI;
  // A missing callback counts as a refusal, so the caller gets no resolution.
  if (!ask || !ask())
    return std::nullopt;
  return fallback;
}

int AssumedFileDpi(const TPropertyStruct* settings)
{
  if (settings && settings->AssumedDPI >= MinPageDpi && settings->AssumedDPI <= MaxPageDpi)
    return settings->AssumedDPI;
  return DefaultAssumedDpi;
}
