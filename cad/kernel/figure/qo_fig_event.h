// Figure events for the entity processes. The code is the event kind times 16 plus the
// phase: kinds 0 new, 1 delete, 2 load, 3 copy, 4 save, 5 convert; phases 1 before,
// 2 per record, 3 after.
//
// The per-record phase gives every record of every element database of the figure (work,
// hidden and unrecognised databases too) to its main process and then to each of its
// sub-entity processes, and returns 1. The before and after phases go to every
// registered process that is not disabled, in registration order: the result starts at 1
// after and 0 before, the before answers are OR-ed in (non-zero: the process has work for
// the per-record pass), and OnFigNew and the after events set it to 1. The convert events
// take the converter as the argument and the path as the data; the other events take the
// path (load, save) or the argument (new, delete, copy). Any other code gives 0.
#pragma once

class CQoFig;

int qoNotifyFigEvent(CQoFig* fig, long arg, int code, const char* data, long value);
