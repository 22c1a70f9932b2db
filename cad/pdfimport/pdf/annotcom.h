// The common annotation data that the figure model reads (its flags, /F).
#pragma once

#include "cad/pdfimport/pdf/pdfannot.h"
