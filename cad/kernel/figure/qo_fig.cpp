#include "cad/kernel/figure/qo_fig.h"

// The figure's controllers are made and bound by the figure document that owns them.
CQoFig::CQoFig(int number) : m_iNo(number) {}
