/*
 * Turns a colour into grey through Ccomrgb and writes the result back over the original
 * components.
 */
#include "cad/pdfimport/figure/figcolor.h"

#include "cad/pdfimport/common/base64.h"

void Cfigcolor::ToGrey16() {
    Ccomrgb grey;
    grey.ToGray16(red, green, blue, 0);
    Set(grey.red, grey.green, grey.blue);
}

void Cfigcolor::ToGrey256() {
    Ccomrgb grey;
    grey.ToGray256(red, green, blue, 0);
    Set(grey.red, grey.green, grey.blue);
}
