// What the element databases read of a layer: its scale and the rules it sets for its
// elements. The layer table of the figure keeps them (figure/qo_layer.h).
#pragma once

#include <cstdint>

// A layer's scale: element coordinates times it are sheet coordinates.
struct QoLayerScale {
    double x = 1.0;
    double y = 1.0;
};

// What a layer prescribes for its elements and how far it is shown, as the layer table
// keeps it; the getters are the layer's own.
struct QoLayerRules {
    int Condition = 2;           // 0 hidden, 1 visible only, 2 visible and editable
    std::uint32_t RuleAttr = 0;  // bit 0 the pen, bit 1 the colour, bit 2 the line style
    int RulePen = 0;
    int RuleColorNo = 0;
    int RuleLineStyleNo = 0;
    std::uint32_t RuleElemType = 0;  // admitted kinds; 0 any

    int GetCondition() const { return Condition; }
    int IsRulePen() const { return (RuleAttr & 0x1) != 0 ? 1 : 0; }
    int IsRuleColorNo() const { return (RuleAttr & 0x2) != 0 ? 1 : 0; }
    int IsRuleLineStyle() const { return (RuleAttr & 0x4) != 0 ? 1 : 0; }
    int GetRulePen() const { return RulePen; }
    int GetRuleColorNo() const { return RuleColorNo; }
    int GetRuleLineStyleNo() const { return RuleLineStyleNo; }
    std::uint32_t GetRuleElemType() const { return RuleElemType; }
};
