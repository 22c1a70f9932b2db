// The radius dimensions that a parametric run brings up to date after it changed an arc
// (a corner arc or an arc through two points). The run reaches the radius dimension
// (CQoDimRadius with its text part CQoDimText) through this interface; the kernel's start
// hands the dimension library's reader over with QoParamHandDownRadiusDimFactory. Until one is
// set no target reads as a radius dimension and nothing is updated.
#pragma once

#include <memory>

#include "cad/kernel/calc/records.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

#include <cstdint>

class CQoDtbCtrl;

class CQoParamRadiusDim {
public:
    virtual ~CQoParamRadiusDim() = default;
    // Reads the dimension node of the database as a radius dimension; false for any other
    // record. Update writes it back there.
    virtual bool Read(CQoDtbCtrl* dtbs, int dtbNo, std::uint32_t node) = 0;
    // The leader (FindLeader, else FindLeader2); false when it has none.
    virtual bool FindLeader(DtLine* leader) = 0;
    virtual void Move(const DPoint& vector) = 0;
    virtual void SetTarget(const DtArc& arc) = 0;
    // The line of FindDimensionLine.
    virtual void SetDimensionLine(const DtLine& line) = 0;
    // The texts before and after the value of FindDimText's part; false without text.
    virtual bool GetText(CString* prefix, CString* suffix) = 0;
    // The text part's string anew: the radius in the text's own number form between the
    // prefix and the suffix.
    virtual void SetText(double radius, const char* prefix, const char* suffix) = 0;
    // The parts laid out again for the text where it stands.
    virtual int ModifyDimension() = 0;
    virtual int Update() = 0;
};

using QoParamRadiusDimFactory = std::unique_ptr<CQoParamRadiusDim> (*)();

// Process-wide; null takes the reader away again.
void QoParamHandDownRadiusDimFactory(QoParamRadiusDimFactory factory);
// The reader's maker set; null while none is.
QoParamRadiusDimFactory QoParamGetRadiusDimFactory();

// Every target that is a dimension node and reads as a radius dimension with a leader
// follows the arc from old to new: it moves by the displacement of the arc point at the
// leader's angle, its text gets the new radius (prefix "R" when it has none) and its
// target and dimension line the new arc. The number of dimensions updated.
int QoParamUpdateRadiusDims(CQoDtbCtrl* dtbs, int dtbNo, const CDWordArray& targets,
                            const DtArc& oldArc, const DtArc& newArc);
