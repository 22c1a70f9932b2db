// Figure files of versions 2.00, 2.40 and 3.00 in their record layout: the version word,
// the document sections (paper, sheet, grid, show, option colour, background image) and
// one record a shape, each starting with its kind code and the number of the group it
// belongs to. Values are separated by white space; every word and line read is bounded.
#pragma once

class Cfigs;
class Cfigposin;

// The version (200, 240 or 300), the sections and the shapes appended to the document's
// chain. 0, -21 with "Filename" for a damaged file, -201. Shapes read before an error stay.
int fig_readrecordfile(Cfigs* doc, Cfigposin* in);
// The same from a file; -20 when it cannot be opened.
int fig_loadrecordfile(Cfigs* doc, const char* path);
