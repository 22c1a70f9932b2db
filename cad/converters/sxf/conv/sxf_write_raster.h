// The raster writer of the SXF save and its helpers. A picture goes out as an image file
// beside the SXF file (referenced, copied or converted) and a drawing group named after
// that file, holding the image's frame polyline; CQoSfcConv::WriteRaster writes it. The
// line-end shapes of a record become plain elements for SXF, which knows none.
#pragma once

#include <cstdint>

class CQoDtbRecord;
class CQoSxfFigureTag;
class CQoTipInfo;

// True when the tag has an id and carries no attribute text: an ATRF tag without
// attribute-set name, attribute sets and target sets, an ATRU tag without attribute-set
// name, an ATRS tag without attribute name. False for a null tag, a tag without id and
// any other kind.
bool IsRasterAttrEmpty(const CQoSxfFigureTag* tag);

// The line-end shapes of a line, arc, ellipse or polyline into the tip-info object (start,
// then end): the number of elements it holds then, 0 when nothing was expanded.
int ExpandRecordTips(const CQoDtbRecord* record, CQoTipInfo* tips);
