// Texts, arcs and the files of the system before, as the SXF output library writes them in
// AP202 mode (measured on a real P21 against its SFC twin): a text's placement is not its
// SFC base point but that point moved back along the text's up direction (the placement's
// direction turned by +90°) by a share of the height that the row of its base point sets;
// its extent holds the string's width and height and its box a character's (0.8 × the
// height); an arc's sense .T. is direction 0 (counter-clockwise). The reader and the writer
// share these, so that what one writes the other reads back exactly.
#pragma once

#include <string_view>

#include "platform/sxf/sxf_structs.h"

namespace platform::sxf {

// The share of the height that an SFC base point 1..9 stands from the placement along the
// up direction: h for the top row, h/2 for the middle, −h/2 for the base row (the library's
// own rule, odd as it is); 0 for any other base point, which keeps its number in the file.
double RowShare(int basePoint);
// The move from the placement point to the SFC point: share × height along the placement
// direction (dx, dy) turned by +90°, which need not be of unit length; none for a direction
// of length 0.
void TextShift(double share, double height, double dx, double dy, double& x, double& y);
// The decimals a real's text holds: those after its point less its exponent, at least 0.
int DecimalsOf(std::string_view real);
// The value rounded to that many decimals, as a file of that many would hold it: the library
// writes the SFC point and the placement with six, so a point moved back reads as the SFC's.
// Unchanged beyond 22 decimals or where the digits pass what a double holds.
double RoundToDecimals(double value, int decimals);
// The character box's width the library writes for a height.
inline double BoxWidthOf(double height) { return height * 4 / 5; }

// A label's or balloon's text that is not there, as a callout without a text occurrence
// reads: flag 0, font −1, an empty string, zeros, and 1 and 1 for the base point and the
// direction, as an SFC holds such a label.
TextBlock AbsentLabelText();
// A text flag of 0 says there is no text, whatever the other fields hold: the library
// writes such a label or balloon without a text occurrence.
bool IsAbsentLabelText(const TextBlock& t);

// The preprocessor field of a P21 the system wrote before its texts and arcs were the
// library's: "Vettore SXF$$<version>" or, from the PDF conversion, "SCADEC$$<version>". It
// reads with the rules of then: the placement is the SFC point, the width the box's, sense
// .T. direction 1, hatch patterns in the SFC's order.
bool WrittenByOwnWriterBefore(std::string_view preprocessor);
// What the writer names itself with in AP202 mode since: the header form's name
// ("Vettore SXF", "SCADEC") and " 2".
inline constexpr std::string_view kOwnAp202Revision = " 2";
// The preprocessor field names this system's writer, of then or since.
bool WrittenByOwnWriter(std::string_view preprocessor);

}  // namespace platform::sxf
