// What the figure asks of the converter base, which lives in the converter layer above
// it (cad/kernel/convert defines these): whether a converter can write its format.
#pragma once

class CQoConverter;

// The converter's IsSaveEnable (null, 0).
int qoFigConverterCanSave(const CQoConverter* converter);
