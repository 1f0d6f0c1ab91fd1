/*
 * Defines the three dialog pointers with C linkage, each starting null.
 */
#include "drawdialogs/FormInstances.h"

extern "C" {
TLineThickness* LineThickness = nullptr;
TTMyColorDialog* TMyColorDialog = nullptr;
TTTextDialog* TTextDialog = nullptr;
}
