// CZuCvConverter: the converter kernel's converter class on the kernel's converter base. It
// adds no data; converter plug-ins that work with converter-kernel drawings derive from it.
// The converter kernel never creates one itself.
#pragma once

#include "cad/kernel/figure/qo_converter.h"

class CZuCvConverter : public CQoConverter {
public:
    CZuCvConverter() = default;
    ~CZuCvConverter() override = default;
};
