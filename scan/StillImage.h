// Whether the program was started by a scanner button (the Still Image
// service's launch), and by which device.
#pragma once
#include "scan/TScanDevice.h"

// 0: not started by a scanner-button event; 1: a scan event; 2: a
// scan-and-print event. For 1 and 2 the device is filled in.
int DoStillImage(TScanDevice* device);

// Tests replace how the launch is decoded; null restores the real one.
using TStillImageDecoder = int (*)(TScanDevice* device);
void SetStillImageDecoder(TStillImageDecoder decoder);
