#include "cad/kernel/dtb/dtb_head_walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_head_walk_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

using cad::dtb::testing::StoredCells;

// A store of every kind the walks read whole and a few they do not: texts, polylines with
// and without extended and sub-extended data, a node with a long name, an attribute, lines
// and points, one deleted polyline, some records nested. Without what the walks always
// read (nodes, attributes, sub-extended data), lines stand in for nodes and attributes.
void Fill(CQoDtb& dtb, std::mt19937& random, bool alwaysRead = true) {
    const std::string bytes(300, 'q');
    std::vector<DPoint> points;
    for (int i = 0; i < 40; ++i) points.push_back({i * 1.5, i * 0.5});
    for (int k = 0; k < 14; ++k) {
        CQoDtbRecord record;
        DtbRecord* r = record.GetDtbRecordPtr();
        int kind = static_cast<int>(random() % 7);
        if (!alwaysRead && (kind == 3 || kind == 4)) kind = 5;
        const std::uint32_t size = 1 + random() % 250;
        switch (kind) {
            case 0:
                r->Rec.Etype = kEtypeChar;
                qoDtbRecordSetString(r, bytes.data(), size);
                break;
            case 1:
            case 2:
                r->Rec.Etype = kEtypePolyLine;
                r->Kind.PolyLine.PolyLine = {static_cast<std::int32_t>(2 + random() % 38), points.data(), 0};
                break;
            case 3:
                r->Rec.Etype = kEtypeNode;
                qoDtbRecordSetString(r, bytes.data(), size);
                break;
            case 4:
                r->Rec.Etype = kEtypeAttr;
                qoDtbRecordSetString(r, bytes.data(), size);
                break;
            case 5:
                r->Rec.Etype = kEtypeLine;
                r->Kind.Line.Line = {{0, 0}, {1, 1}};
                break;
            default:
                r->Rec.Etype = kEtypePoint;
                break;
        }
        r->Rec.LayNo = static_cast<std::uint16_t>(k);
        r->Rec.Level = static_cast<std::uint8_t>(random() % 2);
        r->Rec.Segmap = static_cast<std::uint16_t>(random());
        if (random() % 2 != 0) {
            std::strcpy(r->ExAttrName, "CQoCurveProc");
            qoDtbRecordSetExAttr(r, bytes.data(), 1 + random() % 200);
            if (random() % 2 != 0 && alwaysRead) qoDtbRecordSetSubExAttr(r, bytes.data(), 1 + random() % 150);
        }
        const std::uint32_t n = dtb.GetRecordCount() + 1;
        ASSERT_EQ(dtb.SetRecord(n, r), 1);
        if (kind == 2) dtb.GetPtr(n)->Head.Status |= kCellDeleted;
    }
}

// Damage as files bring it: words of cells overwritten, links among them.
void Damage(CQoDtb& dtb, std::mt19937& random, int words) {
    const std::uint32_t count = dtb.GetRecordCount();
    for (int i = 0; i < words; ++i) {
        auto* cell = reinterpret_cast<std::uint8_t*>(dtb.GetPtr(1 + random() % count));
        const std::uint32_t at = 4 * (random() % (kCellSize / 4));
        std::uint32_t value = 0;
        switch (random() % 4) {
            case 0:
                value = random() % (count + 3);
                break;
            case 1:
                value = random();
                break;
            case 2:
                value = kCellNext | (random() % 2 != 0 ? kCellSubExAttr : 0);
                break;
            default:
                value = random() % 512;
                break;
        }
        std::memcpy(cell + at, &value, sizeof value);
    }
}

// Links bent as a damaged file bends them: to the cell after or the one after that, back
// to an earlier cell, to the end or past it, or cut.
void DamageLinks(CQoDtb& dtb, std::mt19937& random, int links) {
    const std::uint32_t count = dtb.GetRecordCount();
    for (int i = 0; i < links; ++i) {
        const std::uint32_t n = 1 + random() % count;
        const std::uint32_t targets[] = {n + 1, n + 2, n > 1 ? n - 1 : 1, count, count + 1, 0};
        dtb.GetPtr(n)->Head.Link.Next = targets[random() % 6];
    }
}

struct Visit {
    std::uint32_t n;
    std::uint8_t head[sizeof(RecHead)];
    bool operator==(const Visit& o) const { return n == o.n && std::memcmp(head, o.head, sizeof head) == 0; }
};

int Record(std::uint32_t, CQoDtb*, std::uint32_t n, const DtbRecord* rec, long data) {
    Visit v{n, {}};
    std::memcpy(v.head, &rec->Rec, sizeof v.head);
    reinterpret_cast<std::vector<Visit>*>(data)->push_back(v);
    return 0;
}

// Records as Record does, and writes a line behind the last record each time, so that the
// store grows under the walk.
int RecordAndAppend(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec, long data) {
    Record(flags, dtb, n, rec, data);
    CQoDtbRecord line;
    line.GetDtbRecordPtr()->Rec.Etype = kEtypeLine;
    dtb->SetRecord(dtb->GetRecordCount() + 1, line.GetDtbRecordPtr());
    return 0;
}

// The head walk visits, answers and repairs as the walk that reads every text, polyline,
// node and attribute whole: on whole stores and on stores damaged at random, and while the
// visitor writes to the store; the layer tally counts what it visits, the last fifth of
// the stores larger ones.
TEST(QoDtbLoopHeads, VisitsAsTheReadingWalk) {
    std::mt19937 random(20261230);
    const std::uint32_t flagSets[] = {0, kLoopDescend, kLoopDeleted, kLoopTopLevel};
    const std::uint16_t masks[] = {0xFFFF, 0x3F, kEtypePolyLine};
    int failedWalks = 0;
    int repairs = 0;
    for (int store = 0; store < 750; ++store) {
        const bool larger = store >= 600;
        CQoDtb whole;
        Fill(whole, random);
        for (int more = 0; larger && more < store % 6; ++more) Fill(whole, random);
        Damage(whole, random, store % 5);
        DamageLinks(whole, random, store % 4);
        const DtbLoopProc visit = store % 3 == 0 ? RecordAndAppend : Record;
        for (const std::uint32_t flags : flagSets) {
            for (const std::uint16_t mask : masks) {
                CQoDtb reading;
                reading = whole;
                CQoDtb heads;
                heads = whole;
                std::vector<Visit> expected, seen;
                const int want = reading.LoopPtr(flags, mask, visit, reinterpret_cast<long>(&expected), 1);
                const int got = qoDtbLoopHeads(&heads, flags, mask, visit, reinterpret_cast<long>(&seen));
                ASSERT_EQ(got, want) << store << " " << flags << " " << mask;
                ASSERT_EQ(seen, expected) << store << " " << flags << " " << mask;
                ASSERT_TRUE(StoredCells(heads) == StoredCells(reading)) << store << " " << flags << " " << mask;
                if (visit == Record) {
                    // The tally counts the layers of the same visits, and answers and
                    // repairs as the walk does.
                    CQoDtb tallied;
                    tallied = whole;
                    DtbLayerTally tally;
                    ASSERT_EQ(qoDtbTallyLayers(&tallied, flags, mask, &tally), want);
                    DtbLayerTally counted;
                    for (const Visit& v : expected) {
                        RecHead head;
                        std::memcpy(&head, v.head, sizeof head);
                        counted.Add(head.LayNo);
                    }
                    ASSERT_EQ(tally.counts.size(), counted.counts.size());
                    for (std::size_t i = 0; i < tally.counts.size(); ++i) {
                        EXPECT_EQ(tally.counts[i].no, counted.counts[i].no);
                        EXPECT_EQ(tally.counts[i].records, counted.counts[i].records);
                    }
                    ASSERT_TRUE(StoredCells(tallied) == StoredCells(reading)) << store << " " << flags << " " << mask;
                }
                failedWalks += want < 0;
                repairs += visit == Record && StoredCells(reading) != StoredCells(whole);
            }
        }
    }
    // The damage reached both the failing reads and the store's repair.
    EXPECT_GT(failedWalks, 0);
    EXPECT_GT(repairs, 0);
}

// Writes a segment map into the visited record's cell, as a reset of the maps does, and
// records the visit; answers 1 for lines and, with data's stop set, ends the walk at the
// first point.
struct MapVisits {
    std::vector<Visit> seen;
    bool stop = false;
};

int MapAndRecord(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec, long data) {
    auto* visits = reinterpret_cast<MapVisits*>(data);
    Record(flags, dtb, n, rec, reinterpret_cast<long>(&visits->seen));
    const std::uint16_t etype = rec->Rec.Etype;
    if (CellRecord* cell = dtb->GetPtr(n)) cell->First.Rec.Segmap = static_cast<std::uint16_t>(n * 7 + 1);
    if (visits->stop && etype == kEtypePoint) return -1;
    return etype == kEtypeLine ? 1 : 0;
}

// The walk with the tally visits, answers and leaves the store as the walk alone and then
// the tally walk; where it says it counted, its tally is the tally walk's. The last third
// of the stores are larger ones.
TEST(QoDtbLoopHeadsTally, AsTheWalkThenTheTally) {
    std::mt19937 random(20261231);
    const std::uint16_t masks[] = {0x3F, kEtypePolyLine | kEtypeChar};
    int counted = 0;
    int notCounted = 0;
    for (int store = 0; store < 900; ++store) {
        const bool larger = store >= 600;
        CQoDtb whole;
        Fill(whole, random, store % 3 != 0);
        for (int more = 0; larger && more < store % 6; ++more) Fill(whole, random, store % 3 != 0);
        if (store % 2 != 0) {
            Damage(whole, random, store % 5);
            DamageLinks(whole, random, store % 4);
        }
        for (const std::uint16_t mask : masks) {
            for (const bool stop : {false, true}) {
                CQoDtb apart;
                apart = whole;
                CQoDtb together;
                together = whole;
                MapVisits expected, seen;
                expected.stop = seen.stop = stop;
                const int want = qoDtbLoopHeads(&apart, kLoopDescend, mask, MapAndRecord, reinterpret_cast<long>(&expected));
                DtbLayerTally wantTally;
                qoDtbTallyLayers(&apart, kLoopDescend, 0xFFFF, &wantTally);
                DtbLayerTally tally;
                bool all = false;
                const int got = qoDtbLoopHeadsTally(&together, kLoopDescend, mask, MapAndRecord,
                                                    reinterpret_cast<long>(&seen), &tally, &all);
                const std::string where = std::to_string(store) + " " + std::to_string(mask) + " " + std::to_string(stop);
                ASSERT_EQ(got, want) << where;
                ASSERT_EQ(seen.seen, expected.seen) << where;
                if (!all) {
                    // The count is taken anew, by the tally walk.
                    DtbLayerTally again;
                    qoDtbTallyLayers(&together, kLoopDescend, 0xFFFF, &again);
                    ASSERT_TRUE(StoredCells(together) == StoredCells(apart)) << where;
                    ++notCounted;
                    continue;
                }
                ASSERT_TRUE(StoredCells(together) == StoredCells(apart)) << where;
                ++counted;
                ASSERT_EQ(tally.counts.size(), wantTally.counts.size()) << where;
                for (std::size_t i = 0; i < tally.counts.size(); ++i) {
                    EXPECT_EQ(tally.counts[i].no, wantTally.counts[i].no) << where;
                    EXPECT_EQ(tally.counts[i].records, wantTally.counts[i].records) << where;
                }
            }
        }
    }
    // Both ways were taken: the count in the walk, and the walk that had to read.
    EXPECT_GT(counted, 0);
    EXPECT_GT(notCounted, 0);
}

// The reset of every database's maps with the tally leaves every store as the reset
// alone; it counts where no store has a record to read (a node, an attribute), and then
// as the recount's walk over all databases after the reset.
TEST(QoDtbResetSegmapTally, AsTheResetThenTheRecount) {
    struct Case {
        bool alwaysRead[3];
        int arrange;
        bool counts;
    } cases[] = {
        {{false, false, false}, -1, true},
        {{false, false, false}, 1, true},
        {{false, true, false}, -1, false},
        {{true, false, false}, 2, false},
    };
    for (const Case& c : cases) {
        CQoDtbCtrl apart, together;
        std::mt19937 ra(7), rb(7);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(apart.Create(("D" + std::to_string(i)).c_str()), i);
            ASSERT_EQ(together.Create(("D" + std::to_string(i)).c_str()), i);
            Fill(*apart.GetPtr(i), ra, c.alwaysRead[i]);
            Fill(*together.GetPtr(i), rb, c.alwaysRead[i]);
        }
        apart.SetArrangeDtb(c.arrange);
        together.SetArrangeDtb(c.arrange);
        ASSERT_EQ(apart.ResetSegmap(), 1);
        DtbLayerTally want;
        apart.DtbLoop(
            0x301,
            [](CQoDtb* d, long user) {
                return qoDtbTallyLayers(d, kLoopDescend, 0xFFFF, reinterpret_cast<DtbLayerTally*>(user));
            },
            reinterpret_cast<long>(&want));
        DtbLayerTally tally;
        int result = 0;
        ASSERT_EQ(qoDtbResetSegmapTally(&together, &tally, &result), c.counts) << c.arrange;
        EXPECT_EQ(result, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(StoredCells(*together.GetPtr(i)) == StoredCells(*apart.GetPtr(i))) << c.arrange << " " << i;
        if (!c.counts) continue;
        ASSERT_EQ(tally.counts.size(), want.counts.size());
        for (std::size_t i = 0; i < tally.counts.size(); ++i) {
            EXPECT_EQ(tally.counts[i].no, want.counts[i].no);
            EXPECT_EQ(tally.counts[i].records, want.counts[i].records);
        }
    }
}

// A prelude that reads each record it visits and writes into its map a digest of the read
// (its answer and every byte it gave, the map among them), so that a visit that comes after
// the reset's write to its record, or after a repair it should have come before, shows.
// Its databases are visited from their record `from` on.
class DigestPrelude : public DtbWalkPrelude {
public:
    explicit DigestPrelude(std::uint32_t from) : m_from(from) {}
    std::uint32_t First(CQoDtb*) override { return m_from; }
    void Visit(CQoDtb* dtb, std::uint32_t n) override {
        CQoDtbRecord record(0);
        DtbRecord* r = record.GetDtbRecordPtr();
        std::uint32_t digest = 2166136261u;
        const auto add = [&](const void* bytes, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) digest = (digest ^ static_cast<const std::uint8_t*>(bytes)[i]) * 16777619u;
        };
        const int got = dtb->GetRecord(n, r);
        add(&got, sizeof got);
        if (got >= 0) {
            add(&r->Rec, sizeof r->Rec);
            add(r->Text.Ptr, r->Text.Ptr != nullptr ? r->Text.Length : 0);
            add(r->Points.Ptr, r->Points.Ptr != nullptr ? r->Points.Count * sizeof(DPoint) : 0);
            add(r->ExAttr.Ptr, r->ExAttr.Ptr != nullptr ? r->ExAttr.Length : 0);
            add(r->SubExAttr.Ptr, r->SubExAttr.Ptr != nullptr ? r->SubExAttr.Length : 0);
        }
        dtb->GetPtr(n)->First.Rec.Segmap = static_cast<std::uint16_t>(digest ^ digest >> 16);
        visits.push_back({dtb->GetDtbNo(), n});
    }
    std::vector<std::pair<int, std::uint32_t>> visits;

private:
    std::uint32_t m_from;
};

// The reset with a prelude leaves every store as the prelude's visits of the records the
// reset leaves alone (with a status, or of no mapped kind: each first cell from First on,
// in order) and the reset after them, visits the same records, and where it counts, counts
// as the recount after; on whole stores, damaged ones and ones with records to read, the
// second half larger.
TEST(QoDtbResetSegmapTally, WithAPreludeAsThePreludeThenTheReset) {
    std::mt19937 random(20261229);
    int counted = 0, visited = 0;
    for (int round = 0; round < 600; ++round) {
        const bool larger = round >= 300;
        CQoDtbCtrl apart, together;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(apart.Create(("D" + std::to_string(i)).c_str()), i);
            ASSERT_EQ(together.Create(("D" + std::to_string(i)).c_str()), i);
            CQoDtb& dtb = *apart.GetPtr(i);
            Fill(dtb, random, round % 3 == 0);
            for (int more = 0; larger && more < round % 6; ++more) Fill(dtb, random, round % 3 == 0);
            if (round % 2 != 0) {
                Damage(dtb, random, round % 5);
                DamageLinks(dtb, random, round % 4);
            }
            // Records with a status but no deletion, which the reset still maps.
            for (std::uint32_t n = 1; n <= dtb.GetRecordCount(); ++n)
                if ((dtb.GetPtr(n)->Head.Status & kCellNext) == 0 && random() % 5 == 0) dtb.GetPtr(n)->Head.Status |= 0x10;
            *together.GetPtr(i) = dtb;
        }
        const std::uint32_t from = round % 4 == 0 ? 1 + random() % 20 : 1;
        DigestPrelude expected(from), seen(from);
        for (int i = 0; i < 3; ++i) {
            CQoDtb& dtb = *apart.GetPtr(i);
            for (std::uint32_t n = from; n <= dtb.GetRecordCount(); ++n) {
                const CellRecord* cell = dtb.GetCPtr(n);
                if ((cell->Head.Status & kCellNext) == 0 && (cell->Head.Status != 0 || (cell->First.Rec.Etype & 0x3F) == 0))
                    expected.Visit(&dtb, n);
            }
        }
        int wantResult = 0, result = 0;
        DtbLayerTally ignored, tally;
        qoDtbResetSegmapTally(&apart, &ignored, &wantResult);
        const bool all = qoDtbResetSegmapTally(&together, &seen, &tally, &result);
        ASSERT_EQ(result, wantResult) << round;
        ASSERT_EQ(seen.visits, expected.visits) << round;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(StoredCells(*together.GetPtr(i)) == StoredCells(*apart.GetPtr(i))) << round << " " << i;
        visited += !seen.visits.empty();
        if (!all) continue;
        ++counted;
        DtbLayerTally want;
        for (int i = 0; i < 3; ++i) qoDtbTallyLayers(apart.GetPtr(i), kLoopDescend, 0xFFFF, &want);
        const auto same = [](const DtbLayerTally::Count& a, const DtbLayerTally::Count& b) {
            return a.no == b.no && a.records == b.records;
        };
        ASSERT_TRUE(std::equal(tally.counts.begin(), tally.counts.end(), want.counts.begin(), want.counts.end(), same))
            << round;
    }
    EXPECT_GT(counted, 0);
    EXPECT_GT(visited, 0);
}

// Chains in a row that end short of their count, cut or with a link past the last cell,
// and one whose link runs back into itself: each walk answers and repairs as the reading
// walk does.
TEST(QoDtbLoopHeads, ChainsInARowShortOfTheirCount) {
    std::vector<DPoint> points;
    for (int i = 0; i < 40; ++i) points.push_back({i * 1.0, i * 2.0});
    struct Case {
        std::uint32_t lastLink;  // the link of the polyline's last cell, counted from it
        std::int32_t count;      // the points it then claims, at most five a cell of the store
    } cases[] = {{1, 25}, {1, 21}, {1, 20}, {0, 25}, {0, 20}, {2, 25}};
    for (const Case& c : cases) {
        CQoDtb whole;
        CQoDtbRecord record;
        DtbRecord* r = record.GetDtbRecordPtr();
        r->Rec.Etype = kEtypePolyLine;
        r->Kind.PolyLine.PolyLine = {20, points.data(), 0};
        // 20 points: the first cell and the chain 2 to 5, the last cells of the store.
        ASSERT_EQ(whole.SetRecord(1, r), 1);
        ASSERT_EQ(whole.GetRecordCount(), 5u);
        const std::uint32_t last = whole.GetRecordCount();
        whole.GetPtr(last)->Head.Link.Next = c.lastLink == 0 ? 0 : c.lastLink == 2 ? 3 : last + c.lastLink;
        whole.GetPtr(1)->First.Kind.PolyLine.Count = c.count;
        CQoDtb reading;
        reading = whole;
        CQoDtb heads;
        heads = whole;
        std::vector<Visit> expected, seen;
        const int want = reading.LoopPtr(0, 0xFFFF, Record, reinterpret_cast<long>(&expected), 1);
        EXPECT_EQ(qoDtbLoopHeads(&heads, 0, 0xFFFF, Record, reinterpret_cast<long>(&seen)), want) << c.lastLink << " " << c.count;
        EXPECT_EQ(seen, expected) << c.lastLink << " " << c.count;
        EXPECT_TRUE(StoredCells(heads) == StoredCells(reading)) << c.lastLink << " " << c.count;
    }
}

// The process's resident memory in bytes, now.
std::size_t Resident() {
    long size = 0, pages = 0;
    std::ifstream("/proc/self/statm") >> size >> pages;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The most memory the process held at any of the samples taken.
struct Sampled {
    std::size_t most = 0;
    std::uint32_t seen = 0;
    void Take() {
        if (++seen % 4096 == 0) most = std::max(most, Resident());
    }
};

int SampleVisit(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord*, long data) {
    reinterpret_cast<Sampled*>(data)->Take();
    return 0;
}

class SamplingPrelude : public DtbWalkPrelude {
public:
    explicit SamplingPrelude(Sampled& sampled) : m_sampled(sampled) {}
    std::uint32_t First(CQoDtb*) override { return 1; }
    void Visit(CQoDtb*, std::uint32_t) override { m_sampled.Take(); }

private:
    Sampled& m_sampled;
};

// The walks over a store of a million cells take no more memory than their last few
// megabytes of it: the whole walk, the walk with the tally, and the prelude's visits after
// a record the walk has to read.
TEST(QoDtbLoopHeads, AWalkOverALargeStoreKeepsLittleOfItInMemory) {
    CQoDtb dtb;
    CQoDtbRecord line;
    line.GetDtbRecordPtr()->Rec.Etype = kEtypeLine;
    CQoDtbRecord node;
    node.GetDtbRecordPtr()->Rec.Etype = kEtypeNode;
    constexpr std::uint32_t kRecords = 1000000;
    for (std::uint32_t n = 1; n <= kRecords; ++n)
        ASSERT_EQ(dtb.SetRecord(n, (n == kRecords / 2 ? node : line).GetDtbRecordPtr()), 1);
    constexpr std::size_t kBound = 40u << 20;
    const std::size_t before = Resident();
    {
        Sampled sampled;
        EXPECT_EQ(qoDtbLoopHeads(&dtb, 0, 0xFFFF, SampleVisit, reinterpret_cast<long>(&sampled)), 0);
        EXPECT_EQ(sampled.seen, kRecords);
        EXPECT_LT(sampled.most, before + kBound);
    }
    {
        Sampled sampled;
        SamplingPrelude prelude(sampled);
        DtbLayerTally tally;
        bool counted = true;
        qoDtbLoopHeadsTally(&dtb, 0, kEtypeNode, SampleVisit, reinterpret_cast<long>(&sampled), &tally, &counted, &prelude);
        // Every line to the prelude, the node to the visitor.
        EXPECT_EQ(sampled.seen, kRecords);
        EXPECT_LT(sampled.most, before + kBound);
    }
}

}  // namespace
