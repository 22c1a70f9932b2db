// The chain steps that the serial angular (members CQoDimArc) and the serial arc-length
// (members CQoDimArcLen) dimensions share. A member is a valid part (IsValid(3)) of the
// member kind, in the chain's list order. Results 1 success, 0 failure, unless said
// otherwise. Instantiated for the two member kinds in qo_dim_serial_chain.cpp.
#pragma once

#include <vector>

#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_arc.h"

namespace dimserial {

// The arc of a member's dimension line; 0 without one.
int DimArcOf(CQoDimension* member, DtArc* out);

template <class Member>
Member* ValidMember(CQoDimEntity* part) {
    auto* m = dynamic_cast<Member*>(part);
    return m != nullptr && m->IsValid(3) ? m : nullptr;
}

template <class Member>
int CountMembers(const CQoDimension& chain);
// The member at index; null outside the chain.
template <class Member>
Member* NthMember(const CQoDimension& chain, int index);
// 1 when some member's probe accepts the element (*where as that member gives it).
template <class Member>
int CheckMembers(const CQoDimension& chain, const DtElement& e, int* where);
// The positions of the first and second member hit by p; the number found.
template <class Member>
int FindMembersAt(const CQoDimension& chain, const DPoint& p, POSITION* first, POSITION* second);
// Each member's ModifyDimension(p, factor); 0 at the first that fails.
template <class Member>
int ModifyMembers(const CQoDimension& chain, const DPoint& p, double* factor);
// Neighbours draw one extension line: every later copy of a drawn one is hidden, the
// first member's and (open chain) the last one's outer lines shown.
template <class Member>
int OptimizeExtLines(const CQoDimension& chain, int circle);
// Arrowheads and outer extended dimension lines of narrow members along the chain.
template <class Member>
int OptimizeDimLines(const CQoDimension& chain, int circle);

// Opens a closed chain before its member at pos is stretched: side 0 makes the next member
// the first, otherwise the stretched one.
template <class Member, class Serial>
void OpenAt(Serial& chain, POSITION pos, int side);
// After member s moved from oldArc to newArc: with rotate every other member turns by the
// change of its opening; otherwise a member that s now overlaps gives way (drop) when s
// covers it, else follows s's moved end (toStart when side is nonzero, else toEnd).
// opened: the chain was opened for this stretch. 0 when a member fails to turn or follow.
template <class Member, class Target>
int FitOthers(const CQoDimension& chain, Member* s, const DtArc& oldArc, const DtArc& newArc, int side,
              int rotate, int circle, bool opened, const Target& toStart, const Target& toEnd,
              void (*drop)(CQoDimEntity*));
// Opens a closed chain (circle 1, then 0) by dropping the member at pos; the member after
// it becomes the first. 1 also for an open chain, which stays as it is.
template <class Member, class Serial>
int DeleteMember(Serial& chain, POSITION pos, int& circle, void (*drop)(CQoDimEntity*));
// Makes the member at pos the first of the chain (the only one marked DIMATTR_FIRST),
// turning the list round to it.
template <class Member>
int MakeFirst(CQoDimension& chain, POSITION pos);
// Marks the first member DIMATTR_FIRST and clears it on the others; *first and *last the
// first and last member (null for none).
template <class Member>
void MarkFirst(const CQoDimension& chain, Member** first, Member** last);

// Puts fresh, the member for the element e at index k of the m elements (closing: e is
// the first element again and closes the chain), into the chain; *from and *to the indices
// of the elements it measures. A member whose end moves to e is stretched to it first:
// *split (when given) the member that fresh splits, else null. Null when that member is
// missing or cannot stretch; fresh is then deleted.
template <class Member>
POSITION PlaceMember(CQoDimension& chain, Member* fresh, const DtElement& e, int k, int m, bool closing, int circle,
                     int* from, int* to, Member** split);

// The chain takes the pen, colour and line style of its first part's dimension line and
// the number format and characters of its text; 0 always (the after-read result), also
// when the first part is no member.
template <class Member>
int TakeSettingsFromFirst(CQoDimension& chain);

// An open chain just built from first to last: its extension lines arranged, then mode 2
// arranges the arrowheads along the chain, other modes leave them and mode 1 gives the
// outer ends extended dimension lines without arrowheads; under a setting with narrow gaps
// the narrow members' texts are placed again. On failure the chain is emptied.
template <class Member>
int ArrangeOpenChain(CQoDimension& chain, CQoDimEntity* first, CQoDimEntity* last, int mode, int circle);

// The node's settings block; the serial kinds store the same one.
int GetSerialAttr(const CQoDimension& chain, DimASerialAttr* out);
int SetSerialAttr(CQoDimension& chain, const DimASerialAttr& attr);

// Over a rebuild under a new setting, each rebuilt member takes the arrowheads of the old
// member of its index: the dimension line's and the extended dimension lines' tip shapes
// when both have as many arrowhead parts, and in any case their arrowhead attributes (a
// zero tip scale read as 1). Each part keeps its own attribute word: the rebuild may have
// put the text on another part than the old layout did.
void KeepArrowheads(CQoDimension& chain, CQoDimension& rebuilt);

// The prefixes and suffixes of the members' texts in chain order, kept over a rebuild
// under a new setting; text finds a member's text part.
using MemberTextFinder = CQoDimEntity* (*)(CQoDimension* member);
struct MemberAffixes {
    std::vector<CString> Prefixes;
    std::vector<CString> Suffixes;
    bool Any = false;
};
MemberAffixes TakeAffixes(CQoDimension& chain, MemberTextFinder text);
// The rebuilt member at index takes the affixes that were not empty.
void PutAffixes(const MemberAffixes& affixes, int index, CQoDimEntity* member, MemberTextFinder text);

}  // namespace dimserial
