// The edition predicates as one table: each row names a predicate of TPovBook and the
// conditions it puts on the edition's ID kind (k), series (s), sub-series (u), revision
// code (r), category (c), CAD standard type (t), "BookType" and DeliveryType. A
// predicate holds when every condition of its row holds; a condition left out accepts
// every value. TPovBook declares one member per row (pov_book.h).
#pragma once

#include <climits>
#include <cstdint>
#include <initializer_list>

// Holds one row's conditions as plain data. The defaults accept every edition, and each builder
// returns a changed copy, so a chain adds conditions step by step: Series(790).RevUp(2).Kind({1,
// 3}).Sub({0}) ends with Series 790, RevisionFrom 2, RevisionTo INT_MAX, Kinds 2 + 8 = 10 and
// SubSeries 1. Setting the same condition twice replaces the first value; the two are not
// combined.
struct TEditionRule {
    // Sixteen bits leave room for kinds 0 to 15. Kind 8, which the table uses, is mask 256 and
    // would not fit in eight bits.
    std::uint16_t Kinds = 0;              // bit k: k must be one of them; 0 accepts any k
    // Reverses the reading of the mask: with Kinds 144 (bits 4 and 7), kinds 4 and 7 are refused
    // and the others accepted.
    bool KindsExcluded = false;           // k must be none of Kinds instead
    // The "no condition" mark is -1 rather than 0, so that 0 stays usable as a series number.
    std::int16_t Series = -1;             // s must equal it; -1 accepts any s
    // Has room for sub-series 0 to 31. Sub-series 0 is bit 0, so asking for it gives mask 1, which
    // stays distinct from the mask 0 of a rule without this condition.
    std::uint32_t SubSeries = 0;          // bit u: u must be one of them; 0 accepts any u
    // Both bounds are inclusive, and the defaults span the whole int range, so a rule without a
    // revision condition needs no separate flag.
    std::int32_t RevisionFrom = INT_MIN;  // RevisionFrom <= r <= RevisionTo
    std::int32_t RevisionTo = INT_MAX;
    // Eight bits leave room for categories 0 to 7. Category 7, the highest in the table, already
    // takes the top bit (128); a category 8 would need a wider field here and a wider cast in
    // Category().
    std::uint8_t Categories = 0;     // bit c; 0 accepts any c
    // The table uses types 1 to 4, which are masks 2, 4, 8 and 16; there is room up to type 7.
    std::uint8_t CadTypes = 0;       // bit t; 0 accepts any t
    // As with Series, -1 marks the missing condition and leaves 0 free as a value to ask for.
    std::int16_t BookType = -1;      // "BookType" must equal it; -1 accepts any
    // Asks only whether there is a delivery type, not which one; false puts no condition on it.
    bool NeedsDeliveryType = false;  // DeliveryType must not be 0

    // Builders, so that a row reads as its conditions.
    static constexpr std::uint32_t Bits(std::initializer_list<int> values) {
        // Turns a list of small numbers into a mask with one bit for each: {4, 7} gives 16 + 128 =
        // 144, and {3, 4} gives 8 + 16 = 24. An empty list gives 0, which the rule reads as no
        // condition at all.
        std::uint32_t bits = 0;
        // Each v must be 0 to 31, since a shift by a negative count or by 32 and more is
        // undefined; in a constant expression the compiler rejects it. The OR makes a repeated
        // number harmless, and the unsigned 1u lets bit 31 be set.
        for (int v : values) bits |= 1u << v;
        return bits;
    }
    // Replaces the set of accepted kinds but leaves KindsExcluded as it was. Called after
    // OtherKind(), it would therefore name the kinds to refuse, so a row should use one of the two
    // and not both.
    constexpr TEditionRule Kind(std::initializer_list<int> k) const {
        TEditionRule r = *this;
        // The cast keeps bits 0 to 15. A kind of 16 would be cut away and leave mask 0, which
        // accepts any kind, so a larger kind needs a wider Kinds field first.
        r.Kinds = static_cast<std::uint16_t>(Bits(k));
        return r;
    }
    // Accepts the kinds that Kind({4, 7}) refuses, so that rows can split a series in two. For
    // Series(570).RevUp(7), an edition of kind 1 and revision 9 meets the OtherKind() row, and one
    // of kind 4 and revision 9 meets the Kind({4, 7}) row.
    constexpr TEditionRule OtherKind() const {
        // Kind() starts from a copy of this rule, so the series and revision set earlier in the
        // chain are kept.
        TEditionRule r = Kind({4, 7});
        r.KindsExcluded = true;
        return r;
    }
    // Limits the rule to the listed sub-series. Sub({2, 3}) gives mask 4 + 8 = 12, so an edition
    // of sub-series 1 (bit value 2) does not match.
    constexpr TEditionRule Sub(std::initializer_list<int> u) const {
        TEditionRule r = *this;
        // Needs no cast, because SubSeries is as wide as the result of Bits().
        r.SubSeries = Bits(u);
        return r;
    }
    // A range of a single revision: Rev(4) sets both bounds to 4.
    constexpr TEditionRule Rev(int n) const { return RevRange(n, n); }
    // Open at the top, so revisions added later are accepted too: RevUp(6) holds for 6, 7 and
    // whatever follows.
    constexpr TEditionRule RevUp(int n) const { return RevRange(n, INT_MAX); }
    // The bound n itself is left out: RevBelow(6) ends at 5 and RevBelow(3) at 2. There is no
    // lower limit, so 0 and negative revision codes pass as well. n must be greater than INT_MIN,
    // or n - 1 overflows.
    constexpr TEditionRule RevBelow(int n) const { return RevRange(INT_MIN, n - 1); }
    // The other revision builders come through here, so both bounds are written together and a
    // second revision call in a chain fully replaces the first: RevUp(2) followed by RevBelow(6)
    // would mean "up to 5", not "2 to 5". For that, use RevRange(2, 5). With from greater than to,
    // no revision matches.
    constexpr TEditionRule RevRange(int from, int to) const {
        TEditionRule r = *this;
        r.RevisionFrom = from;
        r.RevisionTo = to;
        return r;
    }
    // Limits the rule to the listed categories: {2, 3, 4, 5, 6, 7} gives mask 252, which leaves
    // out only bits 0 and 1.
    constexpr TEditionRule Category(std::initializer_list<int> c) const {
        TEditionRule r = *this;
        // The cast keeps bits 0 to 7; category 8 would end as mask 0 and so accept any category.
        r.Categories = static_cast<std::uint8_t>(Bits(c));
        return r;
    }
    // Limits the rule to the listed CAD standard types: {2, 3, 4} gives 4 + 8 + 16 = 28, so type 1
    // (bit value 2) is refused.
    constexpr TEditionRule CadType(std::initializer_list<int> t) const {
        TEditionRule r = *this;
        // Types must be 0 to 7 for the same reason as categories: a higher bit is lost in the
        // cast.
        r.CadTypes = static_cast<std::uint8_t>(Bits(t));
        return r;
    }
    // Takes a single number, not a list, because the field is compared by value and is no mask.
    // Passing -1 removes the condition again.
    constexpr TEditionRule OfBookType(int type) const {
        TEditionRule r = *this;
        r.BookType = static_cast<std::int16_t>(type);
        return r;
    }
    // Can only switch the condition on; a chain has no builder that takes it back.
    constexpr TEditionRule WithDeliveryType() const {
        TEditionRule r = *this;
        r.NeedsDeliveryType = true;
        return r;
    }
};

// The starting point for rows that do not depend on the series. Used without a builder it has no
// condition and so holds for every edition.
constexpr TEditionRule AnyEdition() {
    return {};
}
// The starting point for rows about one series. It is a free function rather than a builder, so
// the series comes first in the row and the other conditions are chained to it.
constexpr TEditionRule Series(int s) {
    TEditionRule r;
    // The number is stored in 16 bits and so must not exceed 32767; the table goes up to 900.
    r.Series = static_cast<std::int16_t>(s);
    return r;
}

// X(name, rule): every predicate, in the order the members are declared.
// clang-format off
#define VT_EDITION_PREDICATES(X)                                                        \
    X(IsIdKind1,                         AnyEdition().Kind({1}))                        \
    X(IsIdKind1Or3,                      AnyEdition().Kind({1, 3}))                     \
    X(IsIdKind2Or6,                      AnyEdition().Kind({2, 6}))                     \
    X(IsIdKind3Or6Or7,                   AnyEdition().Kind({3, 6, 7}))                  \
    X(IsIdKind4Or7,                      AnyEdition().Kind({4, 7}))                     \
    X(IsIdKind5,                         AnyEdition().Kind({5}))                        \
    X(IsIdKind8,                         AnyEdition().Kind({8}))                        \
    X(IsIdKind4Or7Category1,             AnyEdition().Kind({4, 7}).Category({1}))       \
    X(IsIdKind4Or7Category4,             AnyEdition().Kind({4, 7}).Category({4}))       \
    X(IsIdKind4Or7CadType3Or4,           AnyEdition().Kind({4, 7}).CadType({3, 4}))     \
    X(IsCategory1,                       AnyEdition().Category({1}))                    \
    X(IsCategory2,                       AnyEdition().Category({2}))                    \
    X(IsCategory3,                       AnyEdition().Category({3}))                    \
    X(IsCategory4,                       AnyEdition().Category({4}))                    \
    X(IsCategory5,                       AnyEdition().Category({5}))                    \
    X(IsCategory7,                       AnyEdition().Category({7}))                    \
    X(IsCategory2To7,                    AnyEdition().Category({2, 3, 4, 5, 6, 7}))     \
    X(IsCategory3To7,                    AnyEdition().Category({3, 4, 5, 6, 7}))        \
    X(IsCategory4To7,                    AnyEdition().Category({4, 5, 6, 7}))           \
    X(IsCategory6Or7,                    AnyEdition().Category({6, 7}))                 \
    X(IsCadStandardType1,                AnyEdition().CadType({1}))                     \
    X(IsCadStandardType2To4,             AnyEdition().CadType({2, 3, 4}))               \
    X(IsCadStandardType3Or4,             AnyEdition().CadType({3, 4}))                  \
    X(IsCadStandardType4,                AnyEdition().CadType({4}))                     \
    X(IsBookType8,                       AnyEdition().OfBookType(8))                    \
    X(HasDeliveryType,                   AnyEdition().WithDeliveryType())               \
    X(IsSeries010,                       Series(10))                                    \
    X(IsSeries010Rev3Up,                 Series(10).RevUp(3))                           \
    X(IsSeries010Rev4,                   Series(10).Rev(4))                             \
    X(IsSeries010Rev4Up,                 Series(10).RevUp(4))                           \
    X(IsSeries010Rev5,                   Series(10).Rev(5))                             \
    X(IsSeries010Rev6Up,                 Series(10).RevUp(6))                           \
    X(IsSeries010Rev8,                   Series(10).Rev(8))                             \
    X(IsSeries020Rev4,                   Series(20).Rev(4))                             \
    X(IsSeries020Rev6Up,                 Series(20).RevUp(6))                           \
    X(IsSeries030,                       Series(30))                                    \
    X(IsSeries030Sub01Rev5Up,            Series(30).Sub({1}).RevUp(5))                  \
    X(IsSeries030Sub01Rev8Up,            Series(30).Sub({1}).RevUp(8))                  \
    X(IsSeries030Sub02Or03,              Series(30).Sub({2, 3}))                        \
    X(IsSeries040,                       Series(40))                                    \
    X(IsSeries040Rev2Up,                 Series(40).RevUp(2))                           \
    X(IsSeries040Rev5Up,                 Series(40).RevUp(5))                           \
    X(IsSeries040Rev6Up,                 Series(40).RevUp(6))                           \
    X(IsSeries040Rev7Up,                 Series(40).RevUp(7))                           \
    X(IsSeries040Rev8Up,                 Series(40).RevUp(8))                           \
    X(IsSeries040Rev9Up,                 Series(40).RevUp(9))                           \
    X(IsSeries040Rev11Up,                Series(40).RevUp(11))                          \
    X(IsSeries040Rev8,                   Series(40).Rev(8))                             \
    X(IsSeries040Rev2To6,                Series(40).RevRange(2, 6))                     \
    X(IsSeries040Rev2To8,                Series(40).RevRange(2, 8))                     \
    X(IsSeries040Rev5To8,                Series(40).RevRange(5, 8))                     \
    X(IsSeries040Rev6To8,                Series(40).RevRange(6, 8))                     \
    X(IsSeries040Category1,              Series(40).Category({1}))                      \
    X(IsSeries050,                       Series(50))                                    \
    X(IsSeries050Rev4To5,                Series(50).RevRange(4, 5))                     \
    X(IsSeries050Category1,              Series(50).Category({1}))                      \
    X(IsSeries050Category2RevBelow6,     Series(50).Category({2}).RevBelow(6))          \
    X(IsSeries090Rev4Up,                 Series(90).RevUp(4))                           \
    X(IsSeries090Rev4To5,                Series(90).RevRange(4, 5))                     \
    X(IsSeries090Rev6,                   Series(90).Rev(6))                             \
    X(IsSeries090Rev13Up,                Series(90).RevUp(13))                          \
    X(IsSeries100,                       Series(100))                                   \
    X(IsSeries100Rev2,                   Series(100).Rev(2))                            \
    X(IsSeries110,                       Series(110))                                   \
    X(IsSeries110Rev2Up,                 Series(110).RevUp(2))                          \
    X(IsSeries110Rev4,                   Series(110).Rev(4))                            \
    X(IsSeries120,                       Series(120))                                   \
    X(IsSeries120Sub01Rev4Up,            Series(120).Sub({1}).RevUp(4))                 \
    X(IsSeries130Rev3,                   Series(130).Rev(3))                            \
    X(IsSeries160,                       Series(160))                                   \
    X(IsSeries160Rev4Up,                 Series(160).RevUp(4))                          \
    X(IsSeries170,                       Series(170))                                   \
    X(IsSeries170RevBelow3,              Series(170).RevBelow(3))                       \
    X(IsSeries170Rev3To5,                Series(170).RevRange(3, 5))                    \
    X(IsSeries170Rev6Up,                 Series(170).RevUp(6))                          \
    X(IsSeries170Rev8,                   Series(170).Rev(8))                            \
    X(IsSeries180,                       Series(180))                                   \
    X(IsSeries180Rev2,                   Series(180).Rev(2))                            \
    X(IsSeries180Rev4,                   Series(180).Rev(4))                            \
    X(IsSeries190,                       Series(190))                                   \
    X(IsSeries190Rev5,                   Series(190).Rev(5))                            \
    X(IsSeries200,                       Series(200))                                   \
    X(IsSeries200Rev2Up,                 Series(200).RevUp(2))                          \
    X(IsSeries200Rev3Up,                 Series(200).RevUp(3))                          \
    X(IsSeries210,                       Series(210))                                   \
    X(IsSeries210Rev2,                   Series(210).Rev(2))                            \
    X(IsSeries210Rev4,                   Series(210).Rev(4))                            \
    X(IsSeries210Rev5,                   Series(210).Rev(5))                            \
    X(IsSeries210Rev7Up,                 Series(210).RevUp(7))                          \
    X(IsSeries220,                       Series(220))                                   \
    X(IsSeries220Rev4,                   Series(220).Rev(4))                            \
    X(IsSeries320,                       Series(320))                                   \
    X(IsSeries320Rev5Up,                 Series(320).RevUp(5))                          \
    X(IsSeries330Rev2,                   Series(330).Rev(2))                            \
    X(IsSeries330Rev3,                   Series(330).Rev(3))                            \
    X(IsSeries330Rev2Or3,                Series(330).RevRange(2, 3))                    \
    X(IsSeries400,                       Series(400))                                   \
    X(IsSeries400Rev2,                   Series(400).Rev(2))                            \
    X(IsSeries420,                       Series(420))                                   \
    X(IsSeries420Rev2,                   Series(420).Rev(2))                            \
    X(IsSeries420Rev3To6,                Series(420).RevRange(3, 6))                    \
    X(IsSeries420Rev7Up,                 Series(420).RevUp(7))                          \
    X(IsSeries440Rev7Up,                 Series(440).RevUp(7))                          \
    X(IsSeries530,                       Series(530))                                   \
    X(IsSeries530Rev2,                   Series(530).Rev(2))                            \
    X(IsSeries530Rev3,                   Series(530).Rev(3))                            \
    X(IsSeries570,                       Series(570))                                   \
    X(IsSeries570Rev5UpOtherKind,        Series(570).RevUp(5).OtherKind())              \
    X(IsSeries570Rev6OtherKind,          Series(570).Rev(6).OtherKind())                \
    X(IsSeries570Rev7UpOtherKind,        Series(570).RevUp(7).OtherKind())              \
    X(IsSeries570Rev15UpOtherKind,       Series(570).RevUp(15).OtherKind())             \
    X(IsSeries570Rev7UpKind4Or7,         Series(570).RevUp(7).Kind({4, 7}))             \
    X(IsSeries570Rev15UpKind4Or7,        Series(570).RevUp(15).Kind({4, 7}))            \
    X(IsSeries600,                       Series(600))                                   \
    X(IsSeries600Rev5,                   Series(600).Rev(5))                            \
    X(IsSeries620,                       Series(620))                                   \
    X(IsSeries620Rev3,                   Series(620).Rev(3))                            \
    X(IsSeries630Kind4Or7,               Series(630).Kind({4, 7}))                      \
    X(IsSeries630Kind4Or7Rev2,           Series(630).Kind({4, 7}).Rev(2))               \
    X(IsSeries630Kind4Or7Rev3,           Series(630).Kind({4, 7}).Rev(3))               \
    X(IsSeries631,                       Series(631))                                   \
    X(IsSeries631Rev1,                   Series(631).Rev(1))                            \
    X(IsSeries631Rev2,                   Series(631).Rev(2))                            \
    X(IsSeries640,                       Series(640))                                   \
    X(IsSeries640Rev2Up,                 Series(640).RevUp(2))                          \
    X(IsSeries650,                       Series(650))                                   \
    X(IsSeries650Rev2Up,                 Series(650).RevUp(2))                          \
    X(IsSeries660,                       Series(660))                                   \
    X(IsSeries660Rev4Up,                 Series(660).RevUp(4))                          \
    X(IsSeries690,                       Series(690))                                   \
    X(IsSeries690Rev6,                   Series(690).Rev(6))                            \
    X(IsSeries740,                       Series(740))                                   \
    X(IsSeries740Rev1Up,                 Series(740).RevUp(1))                          \
    X(IsSeries780,                       Series(780))                                   \
    X(IsSeries790,                       Series(790))                                   \
    X(IsSeries790Rev2Up,                 Series(790).RevUp(2))                          \
    X(IsSeries790Rev2UpKind1Or3Sub00,    Series(790).RevUp(2).Kind({1, 3}).Sub({0}))    \
    X(IsSeries840,                       Series(840))                                   \
    X(IsSeries840Rev2Up,                 Series(840).RevUp(2))                          \
    X(IsSeries840Rev4Up,                 Series(840).RevUp(4))                          \
    X(IsSeries900,                       Series(900))                                   \
    X(IsSeries900Sub02,                  Series(900).Sub({2}))                          \
    X(IsSeries900Sub03,                  Series(900).Sub({3}))
// clang-format on
