// The exchange layer's building blocks: last error, matrices, the block reference stack,
// the entity, extra-data and vertex tables, the name tables and character codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_insert.h"
#include "cad/dxfdwg/qoad_matrix.h"
#include "cad/dxfdwg/qoad_names.h"
#include "cad/dxfdwg/qoad_tables.h"

namespace {

using Matrix = std::vector<double>;

Matrix Identity() {
    Matrix m(16);
    qoadInitMatrix(m.data());
    return m;
}

TEST(QoadLastError, CodesAndTranslation) {
    qoad::SetError(kQoadNoBlock, "qoadReadStartBlock");
    EXPECT_EQ(qoadGetLastError(), 107u);
    qoadInitLastError();
    EXPECT_EQ(qoadGetLastError(), 0u);
    const std::vector<std::pair<int, std::uint32_t>> table = {
        {0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 100}, {5, 103}, {6, 10}, {7, 5}, {8, 11},
        {9, 104}, {10, 103}, {11, 103}, {12, 103}, {13, 111}, {14, 107}, {15, 200}, {-1, 200}};
    for (const auto& [dxf, code] : table) EXPECT_EQ(qoad::qoadDxfErrorToCode(dxf), code) << dxf;
}

TEST(QoadMatrix, EdgesOfTheArithmetic) {
    Matrix m(16);
    // The arbitrary-axis matrix: the identity for +z, a mirror for -z.
    const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    ASSERT_EQ(qoadGetUnitVector(up, m.data()), 1);
    EXPECT_EQ(m, Identity());
    ASSERT_EQ(qoadGetUnitVector(down, m.data()), 1);
    const double mirror[12] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(m[i], mirror[i], 1e-15) << i;
    EXPECT_EQ(qoadGetUnitVector(up, nullptr), 0);
    // Below 1/64 in x and y the y axis builds the x axis; above, the z axis does.
    const double near[3] = {0.01, 0, 1}, far[3] = {0.02, 0, 1};
    qoadGetUnitVector(near, m.data());
    EXPECT_NEAR(m[1], 0.0, 1e-15);  // (N.z, 0, -N.x) has no y
    qoadGetUnitVector(far, m.data());
    EXPECT_NEAR(m[2], 0.0, 1e-15);  // (-N.y, N.x, 0) has no z
    EXPECT_NEAR(m[1], 1.0, 1e-15);
    // A quarter turn about z is exact; a rotation below 1e-16 degrees is none.
    m = Identity();
    qoadRotateZMatrix(m.data(), 90);
    EXPECT_EQ(m, (Matrix{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    m = Identity();
    qoadRotateXMatrix(m.data(), 1e-17);
    EXPECT_EQ(m, Identity());
    // a x a into a is the product, not a mix of old and new elements.
    Matrix a = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    qoadMultiMatrix(a.data(), a.data(), a.data());
    EXPECT_EQ(a, (Matrix{7, 10, 0, 0, 15, 22, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    m = Identity();
    qoadTranslateMatrix(m.data(), 10, 20, 30);
    double p[3] = {1, 2, 3};
    qoadTransform(p, m.data());
    EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{11, 22, 33}));
    m = Identity();
    qoadRotateYMatrix(m.data(), 33);
    EXPECT_EQ(qoadIsUnitMatrix(m.data()), 1);
    qoadScaleMatrix(m.data(), 2, 2, 2);
    EXPECT_EQ(qoadIsUnitMatrix(m.data()), 0);
    Matrix zero(16, 0.0);
    zero[12] = 5;
    EXPECT_EQ(qoadIsZeroMatrix(zero.data()), 1);
}

Insertinfo Entry(std::int32_t kind, const char* name) {
    Insertinfo e;
    qoadInitInsertinfo(&e);
    e.kind = kind;
    std::strcpy(e.name, name);
    return e;
}

Matrix Composite(const InsCtrl* c) {
    Matrix m(16);
    std::memcpy(m.data(), reinterpret_cast<const char*>(c) + offsetof(InsCtrl, composite), sizeof(double) * 16);
    return m;
}

TEST(QoadInsCtrl, PushPopAndSelfInserts) {
    InsCtrl* c = qoadCreateInsCtrl();
    ASSERT_NE(c, nullptr);
    Insertinfo root;
    qoadInitInsertinfo(&root);
    ASSERT_EQ(qoadAddInsertinfo(c, &root), 1);
    // A block that inserts itself, through another, is refused at the second push.
    Insertinfo a = Entry(404, "A"), b = Entry(404, "B"), dimA = Entry(402, "A");
    a.scale[0] = 2;
    a.rotation = 30;
    a.translation[0] = 5;
    const double tilted[3] = {0.3, 0.4, 0.8};
    double ocs[16];
    qoadGetUnitVector(tilted, ocs);
    std::memcpy(a.matrix, ocs, sizeof ocs);
    ASSERT_EQ(qoadAddInsertinfo(c, &a), 1);
    const Matrix afterA = Composite(c);
    ASSERT_EQ(qoadAddInsertinfo(c, &b), 1);
    EXPECT_EQ(qoadAddInsertinfo(c, &dimA), 1);  // another kind does not collide
    qoadDeleteInsertinfo(c);
    EXPECT_EQ(qoadAddInsertinfo(c, &a), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadSelfInsert);
    EXPECT_EQ(c->depth, 3);
    // Popping gives back exactly the composite from before the push, OCS matrix and all.
    qoadDeleteInsertinfo(c);
    EXPECT_EQ(Composite(c), afterA);
    EXPECT_NE(afterA, Identity());
    qoadDeleteInsertinfo(c);
    qoadDeleteInsertinfo(c);
    qoadDeleteInsertinfo(c);
    EXPECT_EQ(c->depth, 0);
    EXPECT_EQ(c->currentKind, 0);
    EXPECT_EQ(Composite(c), Identity());
    // The 16th push grows the array to 25 entries; the earlier ones keep their values.
    for (int i = 0; i < 16; ++i) {
        Insertinfo e = Entry(0, "");
        e.translation[0] = i;
        ASSERT_EQ(qoadAddInsertinfo(c, &e), 1);
    }
    EXPECT_EQ(c->capacity, 25);
    EXPECT_EQ(qoad::Entries(c)[7].translation[0], 7);
    qoadDestroyInsCtrl(c);
}

TEST(QoadInsCtrl, TheRootEntryPlacesTheModelSpace) {
    InsCtrl* c = qoadCreateInsCtrl();
    Insertinfo root;
    qoadInitInsertinfo(&root);
    qoadAddInsertinfo(c, &root);
    root.scale[0] = root.scale[1] = root.scale[2] = 2;
    root.rotation = 90;
    ASSERT_EQ(qoadSetArrangementPosition(c, &root), 1);
    double p[3] = {1, 0, 0};
    const Matrix m = Composite(c);
    qoadTransform(p, m.data());
    EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{0, 2, 0}));
    qoadDestroyInsCtrl(c);
}

TEST(QoadTables, GrowthAndVertexRecords) {
    EntityHandle* h = qoadCreateEntityHandle();
    EntityGroup g{};
    for (int i = 0; i < 21; ++i) {
        g.recordCount = i;
        ASSERT_EQ(qoadAddEntityHandle(h, &g), 1);
    }
    EXPECT_EQ(h->capacity, 30);
    EXPECT_EQ(qoad::Groups(h)[19].recordCount, 19);
    qoadDestroyEntityHandle(h);

    VertexTable* first = qoadCreateVertexTable();
    QoadRecord vertex{};
    vertex.head.type = 409;
    const int initial = first->capacity;
    for (int i = 0; i < initial + 20; ++i) ASSERT_EQ(qoadAddVertexTable(first, &vertex), 1);
    VertexTable* second = qoadCreateVertexTable();
    EXPECT_EQ(second->capacity, initial + 20);  // the largest size seen so far
    QoadRecord line{};
    line.head.type = 405;
    EXPECT_EQ(qoadAddVertexTable(second, &line), 0);
    EXPECT_EQ(qoadGetLastError(), kQoadBadArgument);
    EXPECT_EQ(second->count, 0);
    qoadDestroyVertexTable(first);
    qoadDestroyVertexTable(second);

    ExtraDataHandle* e = qoadCreateExtraDataHandle();
    ExtraDataItem item{0, 0, 4, 1, 0, 0};
    for (int i = 0; i < 25; ++i) ASSERT_EQ(qoadAddExtraDataHandle(e, &item), 1);
    EXPECT_EQ(e->capacity, 30);
    EXPECT_NE(qoad::Item(e, 24), nullptr);
    const QoadSlot slot = qoad::ItemSlot(e, 3);
    qoadDestroyExtraDataHandle(e);
    EXPECT_EQ(qoad::Find<ExtraDataItem>(slot), nullptr);  // the id names nothing any more
}

TEST(QoadNames, LayersStylesAndTheirControls) {
    QoadCtrl* one = qoadCreateCtrlHandle();
    ASSERT_NE(one, nullptr);
    // qoadAddLayer: colour 0 and 256 keep 7, another is stored; no line type keeps CONTINUOUS.
    ASSERT_EQ(qoadAddLayer("A", nullptr, 256), 1);
    ASSERT_EQ(qoadAddLayer("B", "DASHED", 0), 1);
    ASSERT_EQ(qoadAddLayer("C", nullptr, 3), 1);
    EXPECT_EQ(qoadAddLayer("", nullptr, 3), 0);
    QoadLayerTable* layers = qoadGetLayerTbl();
    ASSERT_EQ(layers->count, 3);
    EXPECT_EQ(layers->rows[0].colour, 7);
    EXPECT_STREQ(layers->rows[0].lineType, "CONTINUOUS");
    EXPECT_STREQ(layers->rows[1].lineType, "DASHED");
    EXPECT_EQ(layers->rows[1].colour, 7);
    EXPECT_EQ(layers->rows[2].colour, 3);
    for (int i = 0; i < 18; ++i) qoadAddLayer("X", nullptr, 1);
    EXPECT_EQ(layers->count, 21);
    EXPECT_EQ(layers->capacity, 30);
    EXPECT_STREQ(layers->rows[1].name, "B");
    QoadStyleRow style{};
    std::strcpy(style.name, "STANDARD");
    ASSERT_EQ(qoadAddStyle2(&style), 1);
    EXPECT_NE(qoadSearchStyle("STANDARD"), nullptr);
    EXPECT_EQ(qoadSearchStyle("Standard"), nullptr);  // case-sensitive
    EXPECT_EQ(qoadSearchDimStyle("STANDARD"), nullptr);  // text styles are not dimension styles

    // A second control has tables of its own; destroying it leaves the first one's.
    QoadCtrl* two = qoadCreateCtrlHandle();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(qoadGetLayerTbl()->count, 0);
    qoadDestroyCtrlHandle(two);
    EXPECT_EQ(qoadGetLayerTbl()->count, 21);
    EXPECT_NE(qoadSearchStyle("STANDARD"), nullptr);
    EXPECT_EQ(qoad::NamesOf(one)->layers.count, 21);
    qoadDestroyCtrlHandle(one);
}

TEST(QoadStrings, CopyAndCharacterCodes) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(qoadCopyString(buffer, "abcdef", 4), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');  // nothing beyond the size
    EXPECT_EQ(qoadCopyString(buffer, "表示", 4), 2);  // a pair that does not fit is not cut
    std::uint32_t out = 0;
    EXPECT_EQ(qoadTranslateCharCode('s', 0x3042, &out), 2);
    EXPECT_EQ(out, 0xA082u);
    EXPECT_EQ(qoadTranslateCharCode('S', 'A', &out), 1);
    EXPECT_EQ(out, 0x41u);
    EXPECT_EQ(qoadTranslateCharCode('s', 13, &out), 1);
    EXPECT_EQ(qoadTranslateCharCode('s', 0x0E01, &out), 0);  // Thai: no CP932 form
    EXPECT_EQ(qoadTranslateCharCode('u', 0xA082, &out), 2);
    EXPECT_EQ(out, 0x3042u);
    EXPECT_EQ(qoadTranslateCharCode('x', 0x41, &out), 0);
}

}  // namespace
