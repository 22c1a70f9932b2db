// The rebuilding of a serial angular (CQoDimASerial) or serial arc-length (CQoDimALSerial)
// dimension after its node and sub-dimensions were read. The node record keeps only the
// settings block; centre or arcs, draw point, clockwise and circle flags and the element
// list are recovered from the sub-dimensions, which are put back into series order; joints
// whose two extension lines disagree are repaired, and the serial takes its line and text
// settings from its first sub-dimension.
//
// Each kind's AfterReadProc calls its function after CQoDimension::AfterReadProc succeeded.
// Results: 0 done (also when the serial was found inconsistent and marked invalid:
// DIMATTR_INVALID, modified), -1 when the series cannot be put in order.
#pragma once

class CQoDimASerial;
class CQoDimALSerial;

// The angular kind. Reads the serial through its public members: RemoveAllElem, AddElem,
// SortElem, GetElemCount, GetElem, SetElem, SetPointCenter, SetCWFlag, and SetDrawPoint and
// SetCircleFlag for the two derived fields that the builders otherwise set.
int qoDimASerialAfterRead(CQoDimASerial* serial);
// The arc-length kind: a series whose sub-dimensions match no element keeps them after the
// matched ones and is marked invalid.
int qoDimALSerialAfterRead(CQoDimALSerial* serial);
