// Whether the program was started by a scanner button (the Still Image
// service's launch), and by which device.
#pragma once
#include <windows.h>
#include "scan/TScanDevice.h"

// 0: not started by a scanner-button event; 1: a scan event; 2: a
// scan-and-print event. For 1 and 2 the device is filled in. Registers the
// program as the service's launch application on the way.
int DoStillImage(TScanDevice* device);

// Tests replace how the launch is decoded; null restores the real one.
using TStillImageDecoder = int (*)(TScanDevice* device);
void SetStillImageDecoder(TStillImageDecoder decoder);

// The answer for a launching event's name (a GUID in braces, any case).
int StillImageEventResult(const char* eventName);
