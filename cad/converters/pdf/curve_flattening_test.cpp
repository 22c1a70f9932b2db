#include "cad/converters/pdf/curve_flattening.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace {

// The workers as a test sets them, back to the machine's choice at the end.
struct Workers {
    Workers(int workers, bool failStart = false, int stallMicros = 0) {
        wendle::SetCurveWorkersForTesting(workers, failStart, stallMicros);
    }
    ~Workers() { wendle::SetCurveWorkersForTesting(-1); }
};

enum class Handed { Some, None, Any };

struct Mode {
    const char* name;
    int workers;
    bool failStart;
    int stallMicros;
    // Whether the workers hand curves over.
    Handed handed;
};

// Inline, with workers, with workers so slow that the reading thread flattens their curves
// again, and with no worker thread starting.
constexpr Mode kModes[] = {
    {"two workers", 2, false, 0, Handed::Some},
    {"three workers", 3, false, 0, Handed::Some},
    {"lagging workers", 2, false, 3000, Handed::Any},
    {"no thread starts", 2, true, 0, Handed::None},
};

// Paths of one to twelve curves between lines, some curves of several segments, with
// colours, widths and fills (hatched and outlined) between them.
std::string CurveContent(int paths) {
    std::string content;
    char line[200];
    for (int i = 0; i < paths; ++i) {
        const double x = (i % 40) * 9.5, y = (i / 40) * 6.25;
        std::snprintf(line, sizeof line, "%g %g m\n", x, y);
        content += line;
        const int curves = 1 + i % 12;
        for (int k = 0; k < curves; ++k) {
            const double u = x + k * 0.75;
            std::snprintf(line, sizeof line, "%g %g %g %g %g %g c\n", u + 0.25, y + 2 + k % 3, u + 0.5, y - 1.5, u + 0.75, y + 0.125 * k);
            content += line;
            if (k % 4 == 1) {
                // A second segment: one curve of two segments.
                std::snprintf(line, sizeof line, "%g %g %g %g %g %g c\n", u + 0.9, y + 3, u + 1.1, y + 1, u + 0.8, y + 0.5);
                content += line;
            }
            if (k % 3 == 2) {
                std::snprintf(line, sizeof line, "%g %g l\n", u + 0.5, y + 0.25);
                content += line;
            }
        }
        content += i % 5 == 4 ? "h S\n" : "S\n";
        if (i % 7 == 3) content += i % 2 ? "1 0 0 RG\n" : "0 0 1 RG\n";
        if (i % 11 == 5) {
            std::snprintf(line, sizeof line, "%g %g m %g %g %g %g %g %g c %g %g l f\n", x, y + 3, x + 1, y + 5, x + 2, y + 2, x + 3,
                          y + 4, x, y + 4);
            content += line;
        }
        if (i % 13 == 6) content += "0.5 w\n";
    }
    return content;
}

// The record as it is archived.
std::string ArchivedBytes(CQoDtbRecord& rec) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        rec.Serialize(ar);
        ar.Close();
    }
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    return bytes;
}

// Every record of "STANDARD DTB" as it is archived, in order.
std::vector<std::string> RecordBytes(wendle::testing::Figure& f) {
    std::vector<std::string> out;
    CQoDtbCtrl* ctrl = f.Ctrl();
    const long n = ctrl->GetRecordCount(f.Dtb());
    for (long no = 1; no <= n; ++no) {
        CQoDtbRecord rec;
        out.push_back(ctrl->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) < 0 ? "unreadable" : ArchivedBytes(rec));
    }
    return out;
}

struct Read {
    int result = 0;
    int abort = 0;
    std::vector<std::string> records;
};

// The content interpreted on a fresh figure, stopped at the given cancel question (-1 never).
Read Interpret(const std::string& content, int fillMode, int cancelAt = -1) {
    wendle::testing::Figure f;
    CQoWendle w;
    w.m_pReadFig = &f.fig;
    w.ReadFillMode = fillMode;
    w.PrepareReadAttributes();
    w.SetupPageTransform(1.0, 0.0);
    wendle::testing::RecordingSync sync;
    sync.cancelAt = cancelAt;
    if (cancelAt >= 0) w.m_pReadSync = &sync;
    Read r;
    r.result = w.InterpretContent(nullptr, content.data(), content.data() + content.size(), 0);
    r.abort = w.bAbort;
    r.records = RecordBytes(f);
    return r;
}

void ExpectSameRecords(const Read& got, const Read& expected, const std::string& what) {
    EXPECT_EQ(got.result, expected.result) << what;
    EXPECT_EQ(got.abort, expected.abort) << what;
    ASSERT_EQ(got.records.size(), expected.records.size()) << what;
    for (std::size_t i = 0; i < got.records.size(); ++i)
        ASSERT_EQ(got.records[i], expected.records[i]) << what << ": record " << i + 1;
}

// The records of a page of curve paths are byte for byte those of flattening every curve
// inline, in every mode, with outlines and hatched fills between them; so are the records
// left by a stop in the middle of the page.
TEST(CurveFlattening, RecordsAreThoseOfInlineFlattening) {
    const std::string content = CurveContent(400);
    struct Reference {
        int fillMode;
        int cancelAt;
        Read read;
    };
    std::vector<Reference> references;
    {
        Workers inlineOnly(0);
        for (const int fillMode : {1, 3})
            for (const int cancelAt : {-1, 9})
                references.push_back({fillMode, cancelAt, Interpret(content, fillMode, cancelAt)});
    }
    ASSERT_GT(references[0].read.records.size(), 2000u);
    EXPECT_EQ(references[1].read.result, -1);
    EXPECT_GT(references[1].read.records.size(), 0u);
    EXPECT_LT(references[1].read.records.size(), references[0].read.records.size());
    for (const Mode& mode : kModes) {
        Workers workers(mode.workers, mode.failStart, mode.stallMicros);
        const long before = wendle::CurveWorkersHandedOver();
        for (const Reference& ref : references)
            ExpectSameRecords(Interpret(content, ref.fillMode, ref.cancelAt), ref.read,
                              std::string(mode.name) + ", fill mode " + std::to_string(ref.fillMode) + ", stop " +
                                  std::to_string(ref.cancelAt));
        const long handed = wendle::CurveWorkersHandedOver() - before;
        if (mode.handed == Handed::Some) {
            EXPECT_GT(handed, 0) << mode.name;
        }
        if (mode.handed == Handed::None) {
            EXPECT_EQ(handed, 0) << mode.name;
        }
    }
}

// Thousands of stroked curves with nothing between them that writes at once keep several
// batches waiting on the workers, the oldest written out when too many are: the records are
// still the inline ones, in order, also when a stop comes in the middle.
TEST(CurveFlattening, CurvesOfManyWaitingBatchesKeepTheirOrder) {
    std::string content;
    char line[160];
    for (int i = 0; i < 3000; ++i) {
        const double x = (i % 50) * 4.0, y = (i / 50) * 3.0;
        std::snprintf(line, sizeof line, "%g %g m %g %g %g %g %g %g c %g %g l S\n", x, y, x + 0.01, y + 0.02 + i % 3 * 0.01, x + 0.02,
                      y - 0.01, x + 0.03, y + 0.005, x + 0.035, y);
        content += line;
    }
    std::vector<Read> references;
    {
        Workers inlineOnly(0);
        for (const int cancelAt : {-1, 9000})
            references.push_back(Interpret(content, 1, cancelAt));
    }
    // The stop comes three quarters in, more than four batches of curves after the start.
    ASSERT_GT(references[1].records.size(), references[0].records.size() / 2);
    ASSERT_LT(references[1].records.size(), references[0].records.size());
    for (const Mode& mode : kModes) {
        Workers workers(mode.workers, mode.failStart, mode.stallMicros);
        for (std::size_t r = 0; r < references.size(); ++r)
            ExpectSameRecords(Interpret(content, 1, r == 0 ? -1 : 9000), references[r], std::string(mode.name) + ", run " + std::to_string(r));
    }
}

// Throws at the nth record written that has no entity process of its own (a curve has:
// here the paths' polylines are counted).
class ThrowingWrite : public CQoEntityProc {
public:
    explicit ThrowingWrite(int n) : m_n(n), m_old(qoGetEntityProcRegistry().SetSuperEntityProc(this)) {}
    ~ThrowingWrite() override { qoGetEntityProcRegistry().SetSuperEntityProc(m_old); }
    int DtbWrite(CQoDtbRecord* rec) override {
        if (++m_calls == m_n) throw std::runtime_error("write refused");
        return m_old != nullptr ? m_old->DtbWrite(rec) : 1;
    }

private:
    int m_n;
    int m_calls = 0;
    CQoEntityProc* m_old;
};

// A write that throws, wherever the records are written, reaches the caller of the read;
// the store keeps the records before it in their order, none twice, and what the queue
// still held comes after them (the refused one again first).
TEST(CurveFlattening, AWriteThatThrowsReachesTheReader) {
    std::string content;
    char line[160];
    for (int i = 0; i < 1500; ++i) {
        const double x = (i % 50) * 4.0, y = (i / 50) * 3.0;
        std::snprintf(line, sizeof line, "%g %g m %g %g %g %g %g %g c %g %g l %g %g l S\n", x, y, x + 0.01, y + 0.02, x + 0.02,
                      y - 0.01, x + 0.03, y + 0.005, x + 0.035, y, x + 0.04, y + 0.01);
        content += line;
    }
    Read reference;
    {
        Workers inlineOnly(0);
        reference = Interpret(content, 1);
    }
    ASSERT_GT(reference.records.size(), 3000u);
    constexpr int kRefused = 700;
    std::vector<Mode> modes(std::begin(kModes), std::end(kModes));
    modes.insert(modes.begin(), Mode{"inline", 0, false, 0, Handed::Any});
    std::size_t before = 0;
    for (const Mode& mode : modes) {
        Workers workers(mode.workers, mode.failStart, mode.stallMicros);
        wendle::testing::Figure f;
        CQoWendle w;
        w.m_pReadFig = &f.fig;
        w.ReadFillMode = 1;
        w.PrepareReadAttributes();
        w.SetupPageTransform(1.0, 0.0);
        {
            ThrowingWrite refuse(kRefused);
            EXPECT_THROW(w.InterpretContent(nullptr, content.data(), content.data() + content.size(), 0), std::runtime_error)
                << mode.name;
        }
        const std::vector<std::string> got = RecordBytes(f);
        // Written at once, the records stop before the refused one; queued, it and those
        // after it that the queue held are written when the read ends.
        if (mode.workers == 0) before = got.size();
        EXPECT_GE(got.size(), static_cast<std::size_t>(2 * (kRefused - 1))) << mode.name;
        if (mode.workers == 0 || mode.failStart) EXPECT_EQ(got.size(), before) << mode.name;
        else EXPECT_GT(got.size(), before) << mode.name;
        ASSERT_LT(got.size(), reference.records.size()) << mode.name;
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], reference.records[i]) << mode.name << ": record " << i + 1;
    }
}

// A batch's records are the bytes of MakeStrokedCurve on the reading thread, under the
// reading thread's error distance and rounding mode, whoever built them: curves of one
// segment, of several, and of points that coincide within the error distance.
TEST(CurveFlattening, RecordsAreThoseBuiltHere) {
    const std::vector<std::vector<DPoint>> curves = {
        {{0, 0}, {1, 3}, {2, -1}, {3, 0.5}},
        {{0, 0}, {1, 3}, {2, -1}, {3, 0.5}, {4, 6}, {5, 1}, {7, 2}},
        {{10, 10}, {10, 10}, {10 + 4e-7, 10}, {12, 11}},
        {{5, 5}, {5.0000001, 5}, {5, 5.0000001}, {5, 5}},
        {{-3, 2}, {-2.5, 8}, {1, -7}, {2, 2}},
        {{1e6, 1e6}, {1e6 + 3, 1e6 + 9}, {1e6 + 6, 1e6 - 4}, {1e6 + 8, 1e6 + 1}},
        {{0, 0}, {0.001, 0.002}, {0.002, -0.001}, {0.003, 0}},
    };
    const LinAttr attr = wendle::testing::Figure::Attr(3, 2, 5);
    constexpr int kLayer = 2;
    struct Setting {
        double errorDistance;
        unsigned rounding;
    } settings[] = {{1e-6, _MM_ROUND_NEAREST}, {0.05, _MM_ROUND_NEAREST}, {1e-6, _MM_ROUND_TOWARD_ZERO}};
    for (const Mode& mode : kModes) {
        // The workers start here, before the reading thread changes its settings.
        Workers workers(mode.workers, mode.failStart, mode.stallMicros);
        EXPECT_EQ(wendle::CurveWorkersFree(), mode.failStart ? 0 : mode.workers) << mode.name;
        const long before = wendle::CurveWorkersHandedOver();
        for (const Setting& setting : settings) {
            const CQoErrorDist tolerance(setting.errorDistance);
            const unsigned csr = _mm_getcsr();
            _mm_setcsr((csr & ~_MM_ROUND_MASK) | setting.rounding);
            std::vector<std::string> expected;
            for (const auto& c : curves) {
                CQoCurveRec rec;
                wendle::MakeStrokedCurve(static_cast<int>(c.size()), c.data(), kLayer, attr, &rec);
                expected.push_back(ArchivedBytes(rec));
            }
            // Many batches of each curve several times, so that the workers take some.
            constexpr int kRepeats = 4;
            const int count = kRepeats * static_cast<int>(curves.size());
            for (int round = 0; round < 30; ++round) {
                wendle::CurveBatch batch(count, kLayer, attr);
                for (int i = 0; i < count; ++i) {
                    const auto& c = curves[static_cast<std::size_t>(i) % curves.size()];
                    batch.Add(static_cast<int>(c.size()), c.data());
                }
                batch.Offer();
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(ArchivedBytes(batch.Take(i)), expected[static_cast<std::size_t>(i) % curves.size()])
                        << mode.name << " curve " << i;
            }
            _mm_setcsr(csr);
        }
        if (mode.handed == Handed::Some) {
            EXPECT_GT(wendle::CurveWorkersHandedOver(), before) << mode.name;
        }
    }
}

// A record built again for another curve, as the reading thread and the workers reuse
// theirs, is stored as the bytes of a fresh one: after a longer curve, a shorter one and
// one whose points coincide.
TEST(CurveFlattening, ARecordBuiltAgainIsStoredAsAFreshOne) {
    const std::vector<std::vector<DPoint>> curves = {
        {{0, 0}, {1, 3}, {2, -1}, {3, 0.5}, {4, 6}, {5, 1}, {7, 2}},
        {{-3, 2}, {-2.5, 8}, {1, -7}, {2, 2}},
        {{0, 0}, {1, 3}, {2, -1}, {3, 0.5}, {4, 6}, {5, 1}, {7, 2}},
        {{5, 5}, {5.0000001, 5}, {5, 5.0000001}, {5, 5}},
        {{1, 1}, {4, 2}},
        {{0, 0}, {0.001, 0.002}, {0.002, -0.001}, {0.003, 0}},
    };
    const LinAttr attr = wendle::testing::Figure::Attr(3, 2, 5);
    wendle::testing::Figure fresh;
    wendle::testing::Figure reused;
    CQoCurveRec again;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const auto& c = curves[i];
        const int layer = static_cast<int>(i % 3);
        CQoCurveRec rec;
        wendle::MakeStrokedCurve(static_cast<int>(c.size()), c.data(), layer, attr, &rec);
        ASSERT_GT(fresh.Ctrl()->Write(fresh.Dtb(), rec), 0);
        wendle::MakeStrokedCurve(static_cast<int>(c.size()), c.data(), layer, attr, &again);
        ASSERT_GT(reused.Ctrl()->Write(reused.Dtb(), again), 0);
    }
    EXPECT_EQ(RecordBytes(reused), RecordBytes(fresh));
}

// The idle and whole ticks of the cores of a set: iowait is idle, the guest times that
// follow steal are not counted twice, the line of all cores and other lines are passed over,
// and a line of an older kernel with four times only still counts.
TEST(CurveFlattening, CoreTicksAreThoseOfTheSetsCores) {
    const std::string stat =
        "cpu  900 90 900 9000 900 9 9 9 500 50\n"
        "cpu0 100 10 100 1000 100 1 1 1 50 5\n"
        "cpu1 200 20 200 2000 200 2 2 2 60 6\n"
        "cpu2 300 30 300 3000\n"
        "cpu3 300 30 300 3000 600 6 6 6 390 39\n"
        "intr 123456 1 2 3\n"
        "ctxt 987654\n"
        "cpufreq 5\n";
    struct Case {
        std::vector<int> cores;
        bool found;
        long long idle;
        long long total;
        int counted;
    } cases[] = {
        {{0}, true, 1100, 1313, 1},
        {{1, 3}, true, 2200 + 3600, 2626 + 4248, 2},
        {{2}, true, 3000, 3630, 1},
        {{2, 7}, true, 3000, 3630, 1},
        {{7}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int core : c.cores) CPU_SET(core, &set);
        wendle::CoreTicks ticks;
        EXPECT_EQ(wendle::ParseCoreTicks(stat, set, &ticks), c.found) << c.cores[0];
        EXPECT_EQ(ticks.idle, c.idle) << c.cores[0];
        EXPECT_EQ(ticks.total, c.total) << c.cores[0];
        EXPECT_EQ(ticks.cores, c.counted) << c.cores[0];
    }
}

}  // namespace
