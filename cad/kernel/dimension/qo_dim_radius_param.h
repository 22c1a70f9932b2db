// The radius dimension as a parametric run updates it after changing an arc: the reader
// that the kernel's start hands to the run (QoParamHandDownRadiusDimFactory).
#pragma once

#include <memory>

#include "cad/kernel/edit/qo_param_dim_radius.h"

std::unique_ptr<CQoParamRadiusDim> qoDimNewParamRadiusDim();
