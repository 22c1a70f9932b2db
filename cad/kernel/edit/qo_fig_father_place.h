// Writing a part figure back into the father it is placed in as an arrange node.
#pragma once

class CQoFig;

namespace cad::edit {

// CQoFig::UpdatePlacedFather: 0, or 1000 to 1002 when it cannot.
int UpdatePlacedFather(CQoFig* fig, int clearModified);

}  // namespace cad::edit
