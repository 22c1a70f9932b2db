// The structure generator: worker slices, the natural order of a folder's files, the
// progress calls on the caller's thread, stopping, sorting and the list operations.
#include "cad/convkernel/road/zucv_struct_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_struct_testing.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/threads/work_threads.h"

namespace {

using Slice = std::pair<int, int>;

// Records every call with the thread it came on; cancels from the given step on.
class RecordingSync : public CQoSyncUI {
public:
    // The default of -1 never cancels, because IsCancel looks at the step only when cancelAt_ is 0
    // or more.
    explicit RecordingSync(int cancelAt = -1) : cancelAt_(cancelAt) {}
    int IsCancel() override {
        threads.insert(std::this_thread::get_id());
        // With cancelAt 1 the opening step 0 lets the work run on, and the first reported load
        // (step 1) turns the answer to 1. It stays 1 as long as the last step is at or past the
        // limit.
        return cancelAt_ >= 0 && last >= cancelAt_ ? 1 : 0;
    }
    int ShowProgress(const char* title, int range) override {
        threads.insert(std::this_thread::get_id());
        shownTitle = title;
        shownRange = range;
        return 1;
    }
    int StepProgress(int pos) override {
        threads.insert(std::this_thread::get_id());
        steps.push_back(pos);
        last = pos;
        return 1;
    }
    // These fields have no lock. They rely on Build making its progress calls on the calling
    // thread, which the tests check through this set.
    std::set<std::thread::id> threads;
    std::vector<int> steps;
    std::string shownTitle;
    int shownRange = -1;
    int last = 0;

private:
    int cancelAt_;
};

class StructGeneratorTest : public ::testing::Test {
protected:
    // The hooks are static and outlive a test, and their lambdas hold references to the test
    // body's locals. Clearing them here keeps the next test's Build from calling into variables
    // that are gone, and brings back the processor count.
    ~StructGeneratorTest() override { CZuCvStructGenerator::SetTestingHooks({}); }

    // Horizontal structures of the names, each with its number as colour.
    std::string Folder(const std::vector<std::string>& names) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            CZuCvStructHorizon s(0);
            struct_testing::MakeStraight(s);
            // The position in names becomes the colour, so a test that lists its names in natural
            // order can expect entry i to have colour i, whichever worker read it.
            s.SetColor(static_cast<int>(i));
            EXPECT_EQ(s.Save(folder_.Path(names[i]).c_str()), STRUCTFILE_SAVE_OK);
        }
        return folder_.Root() + "/";
    }

    road_testing::RouteFolder folder_;
};

// Counts its destruction.
class CountedStruct : public CZuCvStructVert {
public:
    // The counter belongs to the test and must outlive the object, since the destructor writes to
    // it.
    explicit CountedStruct(int& deleted) : CZuCvStructVert(0), deleted_(deleted) {}
    ~CountedStruct() override { ++deleted_; }

private:
    int& deleted_;
};

// An entry without a structure gives an empty name, so the result keeps one name per entry at the
// same index.
std::vector<std::string> FileNames(const CZuCvStructGenerator& g) {
    std::vector<std::string> names;
    for (int i = 0; i < g.GetCount(); ++i)
        names.push_back(g.GetAt(i) != nullptr ? std::string(CQoPathString(g.GetAt(i)->GetFilePath()).GetFname(1)) : "");
    return names;
}

}  // namespace

TEST(StructGeneratorSliceTest, SlicesCoverThePathsInOrder) {
    struct Case {
        int workers;
        int paths;
        std::vector<Slice> slices;
    };
    // The remainder goes to the first workers: 10 paths on 4 workers give 2 each and 2 over, so
    // workers 0 and 1 take 3. With fewer paths than workers, the late ones get the empty range at
    // the end, {3, 3} for 3 paths.
    for (const Case& c : {Case{4, 10, {{0, 3}, {3, 6}, {6, 8}, {8, 10}}},
                          Case{8, 3, {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}},
                          Case{1, 5, {{0, 5}}}, Case{3, 0, {{0, 0}, {0, 0}, {0, 0}}}}) {
        std::vector<Slice> got;
        for (int i = 0; i < c.workers; ++i) {
            // -1 is no valid bound, so an output that GetWorkerSlice left unset would show up in
            // the comparison.
            int first = -1;
            int end = -1;
            CZuCvStructGenerator::GetWorkerSlice(i, c.workers, c.paths, first, end);
            got.emplace_back(first, end);
        }
        EXPECT_EQ(got, c.slices) << c.workers << " workers, " << c.paths << " paths";
    }
}

TEST_F(StructGeneratorTest, BuildReadsEveryFileInNaturalOrderOnTheWorkers) {
    std::vector<std::string> names;
    // Byte order would put S10 right after S1 and the lower-case s2 at the end, so these names
    // tell natural, case-blind order from plain text order.
    for (int i = 1; i <= 10; ++i) names.push_back((i == 2 ? "s" : "S") + std::to_string(i) + ".kzf");
    const std::string folder = Folder(names);
    std::mutex mutex;
    std::map<int, Slice> slices;
    std::set<double> tolerances;
    std::set<std::thread::id> workerThreads;
    CZuCvStructGenerator::TestingHooks hooks;
    hooks.workers = 4;
    hooks.onWorkerStart = [&](int worker, int first, int end) {
        std::lock_guard<std::mutex> lock(mutex);
        slices[worker] = Slice{first, end};
        tolerances.insert(qoCalErrDistGet());
        workerThreads.insert(std::this_thread::get_id());
    };
    CZuCvStructGenerator::SetTestingHooks(hooks);

    // Set on the calling thread before Build. The hook reads the tolerance on each worker, and a
    // set holding just 0.25 shows that none of them ran with another value.
    const CQoErrorDist tolerance(0.25);
    RecordingSync sync;
    CZuCvStructGenerator generator;
    generator.SetSyncUI(&sync);
    CStringList paths;
    // A leftover entry shows that Build replaces the list: ten paths come back, with S1.kzf at the
    // head.
    paths.AddTail("old");
    ASSERT_EQ(generator.Build(folder.c_str(), 0, &paths), 10);

    EXPECT_EQ(FileNames(generator), (std::vector<std::string>{"S1.kzf", "s2.kzf", "S3.kzf", "S4.kzf", "S5.kzf",
                                                              "S6.kzf", "S7.kzf", "S8.kzf", "S9.kzf", "S10.kzf"}));
    ASSERT_EQ(paths.GetCount(), 10);
    EXPECT_EQ(std::string(paths.GetHead()), folder + "S1.kzf");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(generator.GetLoadStatus(i), STRUCTFILE_LOAD_OK);
        EXPECT_EQ(generator.GetAt(i)->GetColor(), i) << i;
    }
    EXPECT_EQ(slices, (std::map<int, Slice>{{0, {0, 3}}, {1, {3, 6}}, {2, {6, 8}}, {3, {8, 10}}}));
    EXPECT_EQ(tolerances, std::set<double>{0.25});
    EXPECT_EQ(workerThreads.size(), 4u);
    EXPECT_EQ(workerThreads.count(std::this_thread::get_id()), 0u);

    // Every progress call came on this thread, with each count of finished loads once.
    EXPECT_EQ(sync.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(sync.shownTitle, "読込中…");
    EXPECT_EQ(sync.shownRange, 10);
    // One opening call with 0 and one for each of the ten files. The counts are compared as a set
    // because the workers' reports may arrive out of order; the fixed size of 11 still rules out a
    // count reported twice.
    ASSERT_EQ(sync.steps.size(), 11u);
    EXPECT_EQ(sync.steps[0], 0);
    EXPECT_EQ(std::set<int>(sync.steps.begin() + 1, sync.steps.end()),
              (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Where no worker thread can be started, the caller loads every slice itself, in order,
// with the progress of each load.
TEST_F(StructGeneratorTest, WithoutThreadsTheCallerLoadsEverySlice) {
    std::vector<std::string> names;
    for (int i = 1; i <= 7; ++i) names.push_back("S" + std::to_string(i) + ".kzf");
    const std::string folder = Folder(names);
    std::vector<Slice> slices;
    std::set<std::thread::id> loaders;
    CZuCvStructGenerator::TestingHooks hooks;
    hooks.workers = 3;
    hooks.onWorkerStart = [&](int, int first, int end) {
        slices.emplace_back(first, end);
        loaders.insert(std::this_thread::get_id());
    };
    CZuCvStructGenerator::SetTestingHooks(hooks);
    const platform::threads::FailThreadStartsForTesting noThreads;
    RecordingSync sync;
    CZuCvStructGenerator generator;
    generator.SetSyncUI(&sync);
    ASSERT_EQ(generator.Build(folder.c_str(), 0, nullptr), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(generator.GetAt(i)->GetColor(), i) << i;
    // 7 files on 3 workers make 2 each and 1 over, which worker 0 takes.
    EXPECT_EQ(slices, (std::vector<Slice>{{0, 3}, {3, 5}, {5, 7}}));
    EXPECT_EQ(loaders, std::set<std::thread::id>{std::this_thread::get_id()});
    // With a single loading thread the order is fixed, so the steps are compared as a sequence and
    // not as a set.
    EXPECT_EQ(sync.steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(StructGeneratorTest, FilesOfNeitherKindAreEntriesWithTheirStatus) {
    const std::string folder = Folder({"a.kzf"});
    // An archive that opens but holds only an info part: neither structure kind accepts it, and
    // the entry still gets an object, of the vertical type.
    struct_testing::WriteRawStruct(folder_.Path("b.kzf"), {{"Info.xml", "<ZuInfo version=\"100001\"/>"}});
    convkernel_testing::WriteBytes(folder_.Path("c.kzf"), "no zip");
    convkernel_testing::WriteBytes(folder_.Path("d.txt"), "other");
    std::mutex mutex;
    std::vector<Slice> slices;
    CZuCvStructGenerator::TestingHooks hooks;
    hooks.workers = 8;
    hooks.onWorkerStart = [&](int, int first, int end) {
        std::lock_guard<std::mutex> lock(mutex);
        slices.emplace_back(first, end);
    };
    CZuCvStructGenerator::SetTestingHooks(hooks);
    CZuCvStructGenerator generator;
    ASSERT_EQ(generator.Build(folder.c_str(), 1, nullptr), 3);
    // Eight workers started, five of them with nothing to read.
    ASSERT_EQ(slices.size(), 8u);
    EXPECT_EQ(std::count_if(slices.begin(), slices.end(), [](const Slice& s) { return s.first == s.second; }), 5);
    EXPECT_EQ(generator.GetLoadStatus(0), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(generator.GetLoadStatus(1), STRUCTFILE_LOAD_NOT_THIS_KIND);
    EXPECT_EQ(generator.GetAt(1)->GetDataType(), STRUCT_TYPE_VERTICAL);
    EXPECT_EQ(generator.GetLoadStatus(2), STRUCTFILE_LOAD_UNREADABLE);
    ASSERT_NE(generator.GetAt(2), nullptr);
    // The work types were asked for: the structures now keep their registration.
    EXPECT_EQ(generator.GetAt(0)->UseTask(), 1);

    // A missing folder and one without structure files change nothing.
    EXPECT_EQ(generator.Build(folder_.Path("missing").c_str(), 0, nullptr), 0);
    std::filesystem::create_directories(folder_.Path("empty"));
    EXPECT_EQ(generator.Build(folder_.Path("empty").c_str(), 0, nullptr), 0);
    EXPECT_EQ(generator.GetCount(), 3);
}

TEST_F(StructGeneratorTest, AStopLeavesWhatWasRead) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("F" + std::to_string(i) + ".kzf");
    const std::string folder = Folder(names);
    CZuCvStructGenerator::TestingHooks hooks;
    hooks.workers = 3;
    CZuCvStructGenerator::SetTestingHooks(hooks);
    // The stop is asked for as soon as the first finished load has been reported.
    RecordingSync sync(1);
    CZuCvStructGenerator generator;
    generator.SetSyncUI(&sync);
    EXPECT_EQ(generator.Build(folder.c_str(), 0, nullptr), -1);
    // The list has its full length even after a stop; files not reached are null entries.
    ASSERT_EQ(generator.GetCount(), 12);
    int read = 0;
    for (int i = 0; i < 12; ++i) read += generator.GetAt(i) != nullptr ? 1 : 0;
    // Each worker ends after the file in hand once the stop is seen.
    EXPECT_GE(read, 1);
    EXPECT_LE(read, 3);
    EXPECT_EQ(sync.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(StructGeneratorTest, SortKeepsTheFirstFolderAndDeletesWhatItDrops) {
    const std::string folder = Folder({"B10.kzf", "B9.kzf"});
    int deleted = 0;
    for (const int owning : {1, 0}) {
        CZuCvStructGenerator generator(owning);
        generator.Add((folder + "B10.kzf").c_str(), 0);
        generator.Add((folder + "B9.kzf").c_str(), 0);
        // Its path lies outside the folder of the first entry, so SortStruct drops it.
        auto* elsewhere = new CountedStruct(deleted);
        elsewhere->SetFilePath(folder_.Path("other/X.kzf").c_str());
        generator.Add(elsewhere, STRUCTFILE_LOAD_OK);
        generator.SortStruct();
        EXPECT_EQ(FileNames(generator), (std::vector<std::string>{"B9.kzf", "B10.kzf"}));
        // The owning pass deletes the dropped structure, giving 1. The other pass must leave it
        // alone, so the count is still 1 there until the test deletes it.
        EXPECT_EQ(deleted, 1) << owning;
        if (!owning) {
            delete elsewhere;
            // Without ownership the generator's destructor leaves the remaining two as well, so
            // the test frees them.
            delete generator.GetAt(0);
            delete generator.GetAt(1);
        }
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(StructGeneratorTest, ListOperations) {
    const std::string folder = Folder({"One.kzf", "Two.kzf"});
    CZuCvStructGenerator generator;
    EXPECT_EQ(generator.Add((folder + "One.kzf").c_str(), 0), 0);
    // A file that can't be read still takes an entry, with a null structure and its status.
    EXPECT_EQ(generator.Add((folder + "gone.kzf").c_str(), 0), 1);
    EXPECT_EQ(generator.GetAt(1), nullptr);
    EXPECT_EQ(generator.GetLoadStatus(1), STRUCTFILE_LOAD_UNREADABLE);
    EXPECT_EQ(generator.FindStruct((folder + "ONE.KZF").c_str()), 0);
    // The null entry has no path to match, although this same path was given to Add.
    EXPECT_EQ(generator.FindStruct((folder + "gone.kzf").c_str()), -1);
    EXPECT_EQ(generator.SetAt(1, (folder + "Two.kzf").c_str(), 0), STRUCTFILE_LOAD_OK);
    EXPECT_EQ(generator.FindStruct((folder + "two.kzf").c_str()), 1);
    EXPECT_THROW(generator.SetAt(2, (folder + "Two.kzf").c_str(), 0), std::out_of_range);
    EXPECT_THROW(generator.RemoveAt(2), std::out_of_range);

    // The folder text is taken as it stands: without a closing separator the names run on.
    std::filesystem::create_directories(folder_.Path("out"));
    generator.Save(folder_.Path("out").c_str());
    EXPECT_TRUE(std::filesystem::exists(folder_.Path("outOne.kzf")));
    // Each structure now has its new file; the next save takes that name.
    EXPECT_EQ(std::string(generator.GetAt(1)->GetFilePath()), folder_.Path("outTwo.kzf"));
    generator.Save(folder_.Path("out/").c_str());
    EXPECT_TRUE(std::filesystem::exists(folder_.Path("out/outTwo.kzf")));

    generator.RemoveAt(0);
    EXPECT_EQ(generator.GetCount(), 1);
    // Neither this list nor its copy owns the structure; it belongs to generator alone. A second
    // owner would delete it again.
    CZuCvStructGenerator view(0);
    view.Add(generator.GetAt(0), STRUCTFILE_LOAD_OK);
    const CZuCvStructGenerator copy(view);
    EXPECT_EQ(copy.GetAt(0), generator.GetAt(0));
    EXPECT_EQ(GetZuCvStructGenerator(), GetZuCvStructGenerator());
}
