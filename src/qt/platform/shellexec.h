#pragma once

#include <string_view>

// Asks the desktop to open the document with its associated program. The
// path is handed over as one document, never as part of a command line.
// Returns a value above 32 when the document was handed over, 32 or less when
// it was not (no such file, no program for it).
int OpenDocument(std::string_view path);
