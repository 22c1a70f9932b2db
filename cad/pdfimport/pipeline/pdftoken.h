// Token and table helpers shared by the PDF reader and the conversion pipeline: words,
// numbers and references read from a text cursor, token comparison, "#" escapes of
// names, and halving search and sorted insertion in the library's tables.
//
// A cursor points into a NUL-terminated text and moves past what a reader consumed.
// Failures are recorded in the error holder: -11 missing argument, -23 text that does
// not fit its buffer or holds an unexpected character, -201 memory.
#pragma once

#include "cad/pdfimport/common/tables.h"

// 0 when the token, without leading and trailing TAB, LF, FF, CR and SPACE, equals the
// keyword; -1 when shorter (or the first differing byte is smaller), 1 otherwise. A null
// token or keyword counts as equal.
int CompareToken(const char* token, const char* keyword);

// The next word (up to LF, CR, blank or the end) after leading LF, CR and blanks; the
// delimiter is consumed. Its length (0 at the end); -23 when the buffer cannot hold the
// word, the delimiter's place and the terminator.
int ReadWord(const char** cursor, char* buffer, int size);

// A number or a reference "n g R": 1 with the reference in the buffer, 0 for a number
// or at the end, -23 for any other character or a buffer with fewer than three bytes
// free.
int ReadRefToken(const char** cursor, char* buffer, int size);

// The next item of a value text: a number, a name, a word, or a whole reference "n g R";
// it stops before "/" and at line ends. Its length (without the "R" of a reference), 0 at
// the end, -23 when it does not fit (size - 3 characters).
int ReadNumberOrRef(const char** cursor, char* buffer, int size);

// Under Shift-JIS or EUC-JP, "#hh" escapes of the name become bytes (under EUC-JP the
// result is then converted from Shift-JIS) and the length is returned; under other code
// pages the name is copied unchanged and its length returned. -23 when the result does not fit
// into size bytes, -201 without memory, -11 for null arguments.
int DecodeNameEscapes(const char* name, char* out, int size);

// Blanks dropped, bytes of 0x80 and above and "#" (every byte with escapeAll) written
// as "#hh"; under EUC-JP the name is first converted to Shift-JIS. The bytes read from
// the name; -23 when the result does not fit into size bytes, -11 for null arguments.
int EncodeNameEscapes(const char* name, char* out, int size, int escapeAll);

// The comparison of table items: < 0, 0, > 0 as a is below, equal to or above b.
using Ccomparefunc = int (*)(Clongval a, Clongval b);
int CompareInts(Clongval a, Clongval b);

// Halving search of a sorted table (compare(key, item)); the item with found 1 and its
// index, or 0 with found 0 and index -1 when the key is not there.
Clongval SearchSortedTable(const Clongtbl* table, Clongval key, Ccomparefunc compare, int* found, int* index);

// Inserts the item at its sorted place (after the run of equal items); with unique set
// an equal item already there leaves the table as it is and gives 1. Otherwise the
// table's result (0 or negative).
int InsertSortedTable(Clongtbl* table, Clongval item, Ccomparefunc compare, int unique);
