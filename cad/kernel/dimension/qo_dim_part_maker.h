// The maker of dimension objects for records whose process is not one of the kernel's
// dimension processes: a library that keeps dimension parts under processes of its own
// sets it while it is loaded, so that reading a dimension takes those parts as well.
#pragma once

class CQoDimEntity;
class CQoDtbRecord;
class CQoEntityProc;

// Answers the object of the record made by its registered process, or null.
using QoDimPartMaker = CQoDimEntity* (*)(CQoEntityProc* proc, const CQoDtbRecord* rec);

// Null takes the maker away.
void qoSetDimPartMaker(QoDimPartMaker maker);
QoDimPartMaker qoGetDimPartMaker();
