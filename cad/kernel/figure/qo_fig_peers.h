// What the figure needs of the view controller and of the converter base, which are built
// in their own layers: making, copying and deleting the figure's view controller, and
// whether a converter can write the figure's format.
#pragma once

class CQoFig;
class CQoViewCtrl;
class CQoConverter;

// A new view controller bound to the figure; null while the view layer has none.
CQoViewCtrl* qoCreateFigViewCtrl(CQoFig* fig);
// Assigns the source's views to the target and rebinds the target to the figure.
void qoCopyFigViewCtrl(CQoViewCtrl* target, const CQoViewCtrl* source, CQoFig* fig);
void qoDeleteFigViewCtrl(CQoViewCtrl* ctrl);
// The converter's IsSaveEnable (null, 0).
int qoFigConverterCanSave(CQoConverter* converter);
