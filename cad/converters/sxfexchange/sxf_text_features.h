// Texts, externally defined symbols, symbol placements and title attributes.
// CQoSxfFigLocate expands a symbol of the file: asked for its pieces, it reports placed
// clones of the symbol's members, nested placements expanding themselves in turn.
#pragma once

#include <cstring>

#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/sxf/sxf_structs.h"

class CQoSxfText : public CQoSxfFeatureOf<platform::sxf::TextStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfText, platform::sxf::TextStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
};

class CQoSxfSymbolDefined : public CQoSxfFeatureOf<platform::sxf::ExternallyDefinedSymbolStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfSymbolDefined, platform::sxf::ExternallyDefinedSymbolStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
};

class CQoSxfFigLocate : public CQoSxfFeatureOf<platform::sxf::SfigLocateStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfFigLocate, platform::sxf::SfigLocateStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;

    const char* SymbolName() const { return data_ ? data_->name : ""; }

    // The symbol this placement expands (not owned; null until bound).
    CQoSxfAssembly* placed = nullptr;
    // A group symbol (type 3) binds only the first placement that names it: a later one
    // is refused and never expands it.
    bool bindingRefused = false;
};

class CQoSxfTitleAttr : public CQoSxfFeatureOf<platform::sxf::AttributeStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfTitleAttr, platform::sxf::AttributeStruct)
};

namespace cad::sxfexchange {

// The transforms of a bare TEXT struct (also the text blocks of dimensions); each 1.
int MoveTextStruct(platform::sxf::TextStruct& s, double dx, double dy);
int RotateTextStruct(platform::sxf::TextStruct& s, double cx, double cy, double angle);
int ScaleTextStruct(platform::sxf::TextStruct& s, double sx, double sy, double cx, double cy);

// A text block of a dimension, label or balloon as a TEXT struct with the feature's
// layer and colour, and back.
platform::sxf::TextStruct GetTextPart(const platform::sxf::TextBlock& block, std::int32_t layer,
                                      std::int32_t color);
void SetTextPart(platform::sxf::TextBlock& block, const platform::sxf::TextStruct& text);

// Base point 1 to 9 as record column and row, and back.
void SplitBasePoint(std::int32_t basePoint, std::int32_t& column, std::int32_t& row);
std::int32_t JoinBasePoint(std::int32_t column, std::int32_t row);

// The placed text of a TEXT struct or of a text block in its record body, and back: the
// base point as column and row, the direction counted from 0 in the record, the angle read
// back into 0 to 360.
template <class Text, class Body>
void PlacedTextIntoBody(const Text& t, Body& r) {
    r.x = t.text_x;
    r.y = t.text_y;
    std::memcpy(r.text, t.str, platform::sxf::kTextSize);
    r.height = t.height;
    r.width = t.width;
    r.spacing = t.spc;
    r.angle = t.angle;
    r.slant = t.slant;
    SplitBasePoint(t.b_pnt, r.column, r.row);
    r.direction = t.direct - 1;
}

template <class Text, class Body>
void PlacedTextFromBody(const Body& r, Text& t) {
    CopyText(t.str, r.text);
    t.text_x = r.x;
    t.text_y = r.y;
    t.height = r.height;
    t.width = r.width;
    t.spc = r.spacing;
    t.angle = AngleInto360(r.angle);
    t.slant = r.slant;
    t.b_pnt = JoinBasePoint(r.column, r.row);
    t.direct = r.direction + 1;
}

}  // namespace cad::sxfexchange
