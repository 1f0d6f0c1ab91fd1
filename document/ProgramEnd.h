// The documents' say when the program or the session ends.
#pragma once

class TVelmoraClient;

// Each document window of client with pages in no file is asked what
// closing it asks, with Cancel besides; false as soon as one keeps the
// program (Cancel, or a save that did not happen). Every document there is
// when the questions end is asked; scans wait meanwhile. A scan's end that
// came during the questions keeps the program too: with closeAgain the
// close comes again once its pages are in. A copy's hidden document is not
// asked.
bool EveryDocumentMayEnd(TVelmoraClient* client, bool closeAgain = false);

// False while a scan is under way or its batch waits to be taken in: the
// close then comes again by itself once the scan's pages are in a document
// (or the copy's job has run), so that no scanned page goes unasked.
bool NoScanKeepsProgram(TVelmoraClient* client);
// The session's end cannot wait: false while a scan is under way.
bool NoScanBlocksSessionEnd(TVelmoraClient* client);

// False, after a box that says why, while a print or fax job runs, a
// printer's dialog is open or a copy's output waits for the printer: the
// program's end would free the pages they read or drop the copy.
bool NoPrintKeepsProgram(TVelmoraClient* client);
