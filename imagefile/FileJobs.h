// The file jobs: a dialog and its worker per file type and direction. The
// caller keeps its page blocks locked for the job's life and passes their
// parts, so every worker writes (loaders) or reads (savers) only inside a
// block it can check; it does not touch them while the modal dialog runs.
#pragma once
#include "imagefile/TLoadJPG.h"
#include "imagefile/TLoadPCXFile.h"
#include "imagefile/TLoadTIFFFile.h"
#include "imagefile/TSaveJPG.h"
#include "imagefile/TSavePCXFile.h"
#include "imagefile/TSaveTIFFFile.h"
