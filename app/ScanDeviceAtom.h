// The scan request a second instance hands to the first in a global atom:
// <document><oScanDevice id="..."/></document> (or name="..."), no
// declaration, no white space.
#pragma once
#include <string>
#include "scan/TScanDevice.h"

std::string BuildScanDeviceAtom(const TScanDevice& device);
