// Text, path and clock helpers: folder and file parts of a path, references expanded
// inside a text, the working folder, and the current date and time by kind.
#pragma once

#include "cad/pdfimport/common/datetime.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

// The folder part: the path cut at its last run of separators; "." for a path without
// separators, an empty path and a null one. Returns out's text.
const char* com_getdirpart(const char* path, Cwstring* out);
// The file part inside the given path; the terminating NUL when the path ends in a
// separator; null for null.
const char* com_getfilepart(const char* path);
// Expands "%NAME%" (environment, one trailing backslash removed, "." when unset), then
// "<name>" (the table's value, names and values in turn, letter case ignored; empty when
// absent). Each kind is one pass over the text, so an expansion is never expanded by its
// own kind again (a self-referring variable cannot loop). 0.
int com_expandrefs(const char* text, const Cstrtbl* table, Cwstring* out);
// The working folder into out (size bytes), or null with out emptied and -31 recorded.
char* com_getcwd(char* out, int size);
// The current local time by kind: a number for kinds 1-12, 0 with out (at least 32
// bytes) filled for the text kinds, -1 for an unknown kind. Kinds 8 and 12 give the
// year - 1988.
long com_nowtime(int kind, char* out);
// The same for a given time (a null time counts as all fields 0).
long com_timebykind(int kind, const Ccomtm* time, char* out);
