// What the figure needs of the converter base, which is built in its own layer: whether a
// converter can write the figure's format.
#pragma once

class CQoConverter;

// The converter's IsSaveEnable (null, 0).
int qoFigConverterCanSave(CQoConverter* converter);
