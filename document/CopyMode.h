// What a copy does with its scan once the pages are in: the values the
// scan-and-print request and the copy job compare.
#pragma once

enum class TCopyMode : int {
  None = 0,  // a plain scan: the pages stay in their document
  Print = 1,
  Fax = 2,
  Mail = 3,
};
