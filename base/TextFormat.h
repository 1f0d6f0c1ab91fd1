// Texts of the language library that the program uses as printf formats.
// Such a text comes from outside the program: it is used as a format only
// when it asks for exactly the values that its use passes.
#pragma once
#include <cstddef>

// Whether format holds exactly these conversions, in this order: 'd' for an
// int, 's' for a text. "%%" is a percent sign; flags, widths and precisions
// are fine; '*', length modifiers and any other conversion are not.
bool FormatTakes(const char* format, const char* conversions);

// snprintf into out with format when FormatTakes(format, conversions);
// otherwise out gets the text as it stands. out is always terminated.
void FormatText(char* out, std::size_t size, const char* format, const char* conversions, ...);
