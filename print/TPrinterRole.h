// The printers a document can print on, by the registry value that names
// them; the numbers are the ones callers and the stored settings know.
#pragma once

enum class TPrinterRole : int {
  Print = 0, // "PrintPage"/"PrintPrinter"
  Fax = 1,   // "PrintPage"/"FaxPrinter"
  Copy = 2,  // a copy prints on the print printer too
};
