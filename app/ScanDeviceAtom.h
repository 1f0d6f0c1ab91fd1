// The scan request a second instance hands to the first in a global atom:
// <document><oScanDevice id="..."/></document> (or name="..."), no
// declaration, no white space.
#pragma once
#include <string>
#include "base/AppMessages.h" // IsAtomRange
#include "scan/TScanDevice.h"

std::string BuildScanDeviceAtom(const TScanDevice& device);

// Reads such a text into device (name and identifier as far as they fit,
// the other left as it is); false when the text is not of that form.
bool ParseScanDeviceAtom(const char* text, TScanDevice& device);


// The request held by the global atom: clears device, fills it from the
// atom's text and deletes the atom only when the text was such a request.
// An atom that cannot be read, or that holds anything else, is a request
// without a device and stays as it is.
bool TakeScanDeviceAtom(unsigned short atom, TScanDevice& device);
