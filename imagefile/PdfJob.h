// The PDF save job: its dialog and its worker.
#pragma once
#include "imagefile/TSavePDFFile.h"
#include "imagefile/TSavePDFThread.h"
