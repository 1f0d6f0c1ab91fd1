// What the file settings page registers for the user: the image file types
// that open with the program, and the program as the application that
// scanner buttons start (the Still Image service).
#pragma once
#include <windows.h>

// The two file types and the extensions' value that names them.
extern const char* const BlackWhiteFileType; // "VelmoraImageBW", for ".pcx"
extern const char* const ColourFileType;     // "VelmoraImageCLR", for the others
// Where an extension keeps the type it named before the program took it.
extern const char* const PreviousTypeValue;

// Whether the extension's key names one of the program's two file types.
bool IsAssociated(const char* extension);
// Names the program's type for the extension, remembering the type it named
// before, and rewrites both file types in full.
void Associate(const char* extension);
// When the extension names one of the program's types: gives it back the
// type it named before (or none). The extension's key and its other
// entries stay, and so do the two file types.
void Unassociate(const char* extension);

// Whether this system sends scanner-button events (true when the version
// cannot be read).
bool IsStillImageSupported();
// Registers the program with the service while "General"/"StillImage" is 1.
// A refusal is shown, switches the setting off and disables box (when given);
// false then and when the setting is off. No service counts as registered.
bool RegisterStillImage(HWND box = nullptr);
// Switches the setting on and registers.
bool EnableStillImage(HWND box = nullptr);
// Switches the setting off and removes the registration; a refusal switches
// it on again and gives false, without a message.
bool DisableStillImage();
