// The rebuilding of a serial arc-length dimension (CQoDimALSerial) after its node and
// sub-dimensions were read. The node record keeps only the
// settings block; centre or arcs, draw point, clockwise and circle flags and the element
// list are recovered from the sub-dimensions, which are put back into series order; joints
// whose two extension lines disagree are repaired, and the serial takes its line and text
// settings from its first sub-dimension.
//
// The kind's AfterReadProc calls it after CQoDimension::AfterReadProc succeeded.
// Results: 0 done (also when the serial was found inconsistent and marked invalid:
// DIMATTR_INVALID, modified), -1 when the series cannot be put in order.
#pragma once

class CQoDimALSerial;

// The arc-length kind: a series whose sub-dimensions match no element keeps them after the
// matched ones and is marked invalid.
int qoDimALSerialAfterRead(CQoDimALSerial* serial);
