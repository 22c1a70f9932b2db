// Number pictures: how a value is laid out in a replaceable text field. Forms, tried in
// this order: date-time ("DT." width "." date-time picture), centred ("C." picture),
// mask (literal text between "^"), width (x(n), r(n), l(n), c(n) in either case) and
// numeric (9 z Z , . * + - \ and the currency symbols, optionally E and 9s).
// Numbers are laid out with exact decimal arithmetic, except in the exponent form.
#pragma once

#include "cad/pdfimport/common/datetime.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/common/wstring.h"

// The process-wide table of named pictures: a picture found by name is replaced by the
// stored one. Nothing loads it, so pictures are used as given.
class Clocalpict : public Ccompropfile {};
Clocalpict* com_getlocalpict();

// 0 with the laid-out text; -23 recorded for picture faults and texts too long; -1 with
// an empty output for a value the numeric forms cannot lay out.
int com_formatpicture(const char* value, const char* picture, Cwstring* out, const Ccomtm* base);
// The sample text that stands for a field: 0, or -23 when a date-time text is wider
// than its field.
int com_formatdatetimefield(const char* picture, Cwstring* out);
int com_parsefieldwidth(const char* picture);
const char* com_parsedatetimefield(const char* picture, Cwstring* widthPicture);
int com_picturewidth(const char* picture);
int com_picturevaluelength(const char* picture);
// 0 for a well-formed picture; its form (1 width, 2 numeric, 3 with exponent, 4 mask),
// width, decimals and exponent digits (any output may be null).
int com_checkpicture(const char* picture, int* form, int* width, int* decimals, int* exponentDigits);
