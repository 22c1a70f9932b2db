/*
 * Keeps a list of structures loaded from "*.kzf" files, with the load status of each at the same
 * index of a second array, so both arrays must change together. A build lists a folder, sizes both
 * arrays, and gives each worker its own run of indexes to fill, which is why the writes take no
 * lock. Progress and cancel calls go back through a relay to the thread that called the build,
 * which serves them until the last slice is done; task IDs are assigned only after that. The owner
 * flag decides whether clearing and sorting delete the structures they drop.
 */
#include "cad/convkernel/road/zucv_struct_generator.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/bindings/koshu_manager.h"
#include "cad/convkernel/xmlzip/zip_helper.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/path_string.h"
#include "platform/threads/work_threads.h"
#include "platform/win/system/user_session.h"

namespace {

// One set of hooks serves all generators. Workers read it without a lock, so it must not be
// replaced while a build runs.
CZuCvStructGenerator::TestingHooks& Hooks() {
    static CZuCvStructGenerator::TestingHooks hooks;
    return hooks;
}

// A hook count of zero or less means no override. The result divides the paths in GetWorkerSlice,
// so it must not be zero.
int WorkerCount() {
    if (Hooks().workers > 0) return Hooks().workers;
    return static_cast<int>(platform::threads::CoresToUse());
}

// The workers' calls of the progress interface, run on the thread that waits for them:
// a worker hands in its call and waits for the answer, the waiting thread runs the calls
// in turn until every worker has finished. A slice that the waiting thread loads itself
// (no thread could be started for it) makes its calls directly, after those waiting.
class SyncRelay {
public:
    // The count is that of slices, not of threads: a slice loaded on the waiting thread also
    // reports WorkerDone, and Serve returns only when the count reaches zero.
    SyncRelay(CQoSyncUI* sync, int workers) : m_sync(sync), m_running(workers) {}

    // StepProgress with the count of finished loads, then the cancel query: its answer.
    // `here`: the call comes from the waiting thread.
    int StepAndAskCancel(int finished, bool here) {
        // Without an interface nothing is ever queued, so RunWaiting never gets to use the null
        // pointer. The answer 0 lets the load go on.
        if (m_sync == nullptr) return 0;
        // The waiting thread must not queue its own call, because it would then wait for an answer
        // that only it can give.
        if (here) {
            std::unique_lock<std::mutex> lock(m_mutex);
            RunWaiting(lock);
            lock.unlock();
            m_sync->StepProgress(finished);
            return m_sync->IsCancel();
        }
        auto call = std::make_shared<Call>();
        call->finished = finished;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        m_wake.notify_all();
        // An answer wakes all waiting workers, so each checks its own call's flag before going on.
        m_answered.wait(lock, [&] { return call->done; });
        return call->cancel;
    }

    // Must be called exactly once per slice. The count drops under the mutex, so Serve cannot miss
    // the change between its test and its wait.
    void WorkerDone() {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_running;
        m_wake.notify_all();
    }

    // On the caller's thread: runs the calls until no worker runs and none is left.
    void Serve() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_calls.empty() || m_running == 0; });
            RunWaiting(lock);
            // No call can be left over here: a worker stays in StepAndAskCancel until it is
            // answered, so it cannot have reported its end with a call still queued. If all slices
            // were loaded on this thread, this returns at once.
            if (m_running == 0) return;
        }
    }

private:
    // Under the lock, held again on return: the calls handed in so far.
    void RunWaiting(std::unique_lock<std::mutex>& lock) {
        while (!m_calls.empty()) {
            std::shared_ptr<Call> call = m_calls.front();
            m_calls.pop_front();
            // The interface runs without the lock, so other workers can hand in calls meanwhile;
            // the loop picks those up as well. The call is already off the queue and is kept alive
            // by the shared pointer.
            lock.unlock();
            m_sync->StepProgress(call->finished);
            const int cancel = m_sync->IsCancel();
            lock.lock();
            // The answer is stored before the flag, both under the lock, so a worker that sees the
            // flag reads a valid answer.
            call->cancel = cancel;
            call->done = true;
            m_answered.notify_all();
        }
    }

    struct Call {
        int finished = 0;
        int cancel = 0;
        bool done = false;
    };

    CQoSyncUI* m_sync;
    int m_running;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_answered;
    std::deque<std::shared_ptr<Call>> m_calls;
};

// Apart from the tolerance these are references to Build's locals and the generator's arrays, so
// they must outlive the workers, and the arrays must not be resized during a build.
struct BuildShared {
    const std::vector<CString>& paths;
    std::vector<CZuCvStruct*>& structures;
    std::vector<STRUCTFILE_LOAD_ERROR>& statuses;
    std::atomic<int>& finished;
    SyncRelay& relay;
    double tolerance;
};

// `here`: on the thread that waits for the workers.
void LoadSlice(int worker, int workers, const BuildShared& shared, bool here) {
    // The creator's tolerance: loads compute as they would on its thread.
    const CQoErrorDist tolerance(shared.tolerance);
    int first = 0;
    int end = 0;
    CZuCvStructGenerator::GetWorkerSlice(worker, workers, static_cast<int>(shared.paths.size()), first, end);
    if (Hooks().onWorkerStart) Hooks().onWorkerStart(worker, first, end);
    for (int k = first; k < end; ++k) {
        STRUCTFILE_LOAD_ERROR status = STRUCTFILE_LOAD_UNREADABLE;
        // A load that throws (out of memory) leaves its entry empty; the caller still
        // hears that the worker is done.
        try {
            // Index k belongs to this slice alone, so no other worker touches this entry.
            shared.structures[static_cast<std::size_t>(k)] =
                CZuCvStruct::Factory(shared.paths[static_cast<std::size_t>(k)], 0, &status);
        } catch (...) {
            status = STRUCTFILE_LOAD_UNREADABLE;
        }
        shared.statuses[static_cast<std::size_t>(k)] = status;
        const int finished = ++shared.finished;
        // A cancel ends this slice after the current result is stored; the other workers stop at
        // their own next query. Entries not reached stay null.
        if (shared.relay.StepAndAskCancel(finished, here)) break;
    }
    // Also reached after a cancel and for an empty slice; without it Serve would wait forever.
    shared.relay.WorkerDone();
}

// The folder's structure files in natural file-name order, as full paths.
int ListStructFiles(const CString& folder, CZuFileList& files) {
    // The pattern is appended as it is, so the folder must end in a separator. Both callers take a
    // result of 0 as nothing to do.
    return files.FindFiles(folder + "*.kzf", 0x01, 0);
}

void DebugLine(const CString& text) { cad::util::DebugOutput(std::string(text) + "\r\n"); }

}  // namespace

CZuCvStructGenerator::CZuCvStructGenerator(int owning) : m_bOwner(owning) {}

CZuCvStructGenerator::~CZuCvStructGenerator() { RemoveAll(); }

// Null has two meanings: an index out of range, or an entry whose structure is missing.
CZuCvStruct* CZuCvStructGenerator::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_aryStruct[static_cast<std::size_t>(index)] : nullptr;
}

STRUCTFILE_LOAD_ERROR CZuCvStructGenerator::GetLoadStatus(int index) const {
    return index >= 0 && index < GetCount() ? m_aryStatus[static_cast<std::size_t>(index)]
                                            : STRUCTFILE_LOAD_UNREADABLE;
}

int CZuCvStructGenerator::Add(CZuCvStruct* structure, STRUCTFILE_LOAD_ERROR status) {
    m_aryStruct.push_back(structure);
    m_aryStatus.push_back(status);
    return GetCount() - 1;
}

// The entry is appended whatever the load reports, so the returned index says nothing about
// success; GetLoadStatus does.
int CZuCvStructGenerator::Add(const char* path, int useTask) {
    STRUCTFILE_LOAD_ERROR status = STRUCTFILE_LOAD_OK;
    CZuCvStruct* structure = CZuCvStruct::Factory(path, useTask, &status);
    return Add(structure, status);
}

// The index is not checked here, so callers must do it. The slot stays in place as null, which
// keeps the indexes of the others.
void CZuCvStructGenerator::DeleteStruct(int index) {
    delete m_aryStruct[static_cast<std::size_t>(index)];
    m_aryStruct[static_cast<std::size_t>(index)] = nullptr;
}

// The old structure is deleted before the new file is loaded, so a failed load does not bring it
// back, and the path text must remain valid without it.
STRUCTFILE_LOAD_ERROR CZuCvStructGenerator::SetAt(int index, const char* path, int useTask) {
    if (index < 0 || index >= GetCount()) throw std::out_of_range("CZuCvStructGenerator::SetAt");
    DeleteStruct(index);
    STRUCTFILE_LOAD_ERROR status = STRUCTFILE_LOAD_OK;
    m_aryStruct[static_cast<std::size_t>(index)] = CZuCvStruct::Factory(path, useTask, &status);
    m_aryStatus[static_cast<std::size_t>(index)] = status;
    return status;
}

// Later entries move down by one, so indexes held by a caller beyond this one are no longer right.
void CZuCvStructGenerator::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) throw std::out_of_range("CZuCvStructGenerator::RemoveAt");
    DeleteStruct(index);
    m_aryStruct.erase(m_aryStruct.begin() + index);
    m_aryStatus.erase(m_aryStatus.begin() + index);
}

// Without ownership only the pointers are forgotten, and the structures stay with whoever holds
// them.
void CZuCvStructGenerator::RemoveAll() {
    if (m_bOwner) {
        for (int i = 0; i < GetCount(); ++i) DeleteStruct(i);
    }
    m_aryStruct.clear();
    m_aryStatus.clear();
}

// Letter case is ignored, empty entries are skipped, and the first match wins; -1 means none.
int CZuCvStructGenerator::FindStruct(const char* path) const {
    if (path == nullptr) return -1;
    for (int i = 0; i < GetCount(); ++i) {
        const CZuCvStruct* s = m_aryStruct[static_cast<std::size_t>(i)];
        if (s != nullptr && s->GetFilePath().CompareNoCase(path) == 0) return i;
    }
    return -1;
}

// The folder is put straight before the file name, so it must bring its own trailing separator.
void CZuCvStructGenerator::Save(const char* folder) {
    const CString base = folder != nullptr ? folder : "";
    for (CZuCvStruct* s : m_aryStruct) {
        if (s != nullptr) s->Save(base + CQoPathString(s->GetFilePath()).GetFname(1));
    }
}

// The first r workers take one path more than the rest. Ten paths for four workers give q = 2 and
// r = 2, hence the ranges 0-3, 3-6, 6-8 and 8-10, each end exclusive. With more workers than paths
// the last ranges are empty.
void CZuCvStructGenerator::GetWorkerSlice(int worker, int workers, int paths, int& first, int& end) {
    const int q = paths / workers;
    const int r = paths % workers;
    first = std::min(r, worker) + q * worker;
    end = std::min(r, worker + 1) + q * (worker + 1);
}

void CZuCvStructGenerator::SetTestingHooks(const TestingHooks& hooks) { Hooks() = hooks; }

// Returns the number of files listed, 0 when the folder is missing or has no structure files, and
// -1 after a cancel. In the 0 case the former contents and the caller's path list are left as they
// were.
int CZuCvStructGenerator::Build(const char* folder, int loadTasks, CStringList* paths) {
    if (folder == nullptr || !CQoPathString(folder).IsFolderExist()) return 0;
    CZuFileList files;
    const CString base = ZuIncludeSeparator(folder);
    if (ListStructFiles(base, files) == 0) return 0;
    RemoveAll();
    const int n = static_cast<int>(files.GetCount());
    // Sized before any worker starts, so that workers can store by index without moving the array.
    m_aryStruct.assign(static_cast<std::size_t>(n), nullptr);
    m_aryStatus.assign(static_cast<std::size_t>(n), STRUCTFILE_LOAD_OK);
    const int workers = WorkerCount();

    CStringList local;
    CStringList& list = paths != nullptr ? *paths : local;
    list.RemoveAll();
    const auto started = platform::win::GetTickCount();
    std::vector<CString> existing;
    for (POSITION p = files.GetHeadPosition(); p != nullptr;) {
        const CString path = files.GetAtFullNext(p);
        // A file that has gone since the listing gets no index, so the slices cover only paths
        // found here.
        if (!CQoPathString(path).IsFileExist()) continue;
        list.AddTail(path);
        existing.push_back(path);
    }
    DebugLine("zlib " + CZuZipHelper::Instance()->GetZlibVersion());
    if (m_pSyncUI != nullptr) {
        m_pSyncUI->ShowProgress("読込中…", static_cast<int>(existing.size()));
        m_pSyncUI->StepProgress(0);
    }
    std::atomic<int> finished{0};
    SyncRelay relay(m_pSyncUI, workers);
    const BuildShared shared{existing, m_aryStruct, m_aryStatus, finished, relay, qoCalErrDistGet()};
    {
        // The slices of workers that could not be started are loaded here, the calls of
        // those running served in between.
        std::vector<platform::threads::Thread> threads(static_cast<std::size_t>(workers));
        int started = 0;
        // The index is captured by value because the counter moves on while the thread runs. The
        // first failed start ends the loop: if two of four start, slices 2 and 3 are loaded below
        // on this thread.
        while (started < workers &&
               threads[static_cast<std::size_t>(started)].Start([i = started, workers, &shared] { LoadSlice(i, workers, shared, false); }))
            ++started;
        for (int i = started; i < workers; ++i) LoadSlice(i, workers, shared, true);
        relay.Serve();
    }
    // Asked only after Serve has returned, when no slice is loading any more. Structures loaded
    // before the cancel stay in the list, but no task IDs are assigned.
    if (m_pSyncUI != nullptr && m_pSyncUI->IsCancel()) return -1;
    CString elapsed;
    elapsed.Format("構造物読込 %lu ms", static_cast<unsigned long>(platform::win::GetTickCount() - started));
    DebugLine(elapsed);
    const auto tasksStarted = platform::win::GetTickCount();
    if (loadTasks) LoadTaskID();
    elapsed.Format("工種読込 %lu ms", static_cast<unsigned long>(platform::win::GetTickCount() - tasksStarted));
    DebugLine(elapsed);
    return n;
}

// Looks up the task by each structure's file path and switches its use on; entries without a
// structure are passed over.
void CZuCvStructGenerator::LoadTaskID() {
    CZuKoshuManager* tree = CZuKoshuManager::Instance();
    for (CZuCvStruct* s : m_aryStruct) {
        if (s == nullptr) continue;
        s->m_bUseTask = 1;
        CStringList names;
        CString task;
        tree->GetTaskNameFromFilePath(s->GetFilePath(), names, task);
        s->SetTaskID(task);
    }
}

// Rebuilds both arrays in the order of the folder listing, each status moving with its structure.
// Entries without a structure are dropped. If no entry names a folder or the listing is empty, the
// list stays unchanged.
void CZuCvStructGenerator::SortStruct() {
    struct Entry {
        CZuCvStruct* structure;
        STRUCTFILE_LOAD_ERROR status;
    };
    std::vector<Entry> collected;
    for (int i = 0; i < GetCount(); ++i)
        collected.push_back(Entry{m_aryStruct[static_cast<std::size_t>(i)], m_aryStatus[static_cast<std::size_t>(i)]});
    // The folder is that of the first entry that has a structure to name it.
    const auto named = std::find_if(collected.begin(), collected.end(), [](const Entry& e) { return e.structure != nullptr; });
    if (named == collected.end()) return;
    CZuFileList files;
    if (ListStructFiles(CQoPathString(named->structure->GetFilePath()).GetDir(1), files) == 0) return;
    m_aryStruct.clear();
    m_aryStatus.clear();
    for (POSITION p = files.GetHeadPosition(); p != nullptr;) {
        const CString path = files.GetAtFullNext(p);
        if (!CQoPathString(path).IsFileExist()) continue;
        const auto found = std::find_if(collected.begin(), collected.end(), [&](const Entry& e) {
            return e.structure != nullptr && e.structure->GetFilePath().CompareNoCase(path) == 0;
        });
        if (found == collected.end()) continue;
        Add(found->structure, found->status);
        // Taking the match out means each entry is placed at most once, and what remains at the
        // end is exactly what the listing did not claim.
        collected.erase(found);
    }
    // What the listing no longer names leaves the generator; an owner must not lose it.
    if (m_bOwner) {
        // Deleting the null of an entry without a structure does nothing, so no test is needed.
        for (const Entry& e : collected) delete e.structure;
    }
}

// Created at the first call and shared by all callers. It owns its structures and deletes them at
// program end, so callers must not delete the returned pointer.
CZuCvStructGenerator* GetZuCvStructGenerator() {
    static CZuCvStructGenerator generator(1);
    return &generator;
}
