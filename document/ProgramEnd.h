// The documents' say when the program or the session ends.
#pragma once

class TVelmoraClient;

// Each document window of client with pages in no file is asked what
// closing it asks, with Cancel besides; false as soon as one keeps the
// program (Cancel, or a save that did not happen). A copy's hidden
// document is not asked.
bool EveryDocumentMayEnd(TVelmoraClient* client);

// False, after a box that says why, while a print or fax job runs, a
// printer's dialog is open or a copy's output waits for the printer: the
// program's end would free the pages they read or drop the copy.
bool NoPrintKeepsProgram(TVelmoraClient* client);
