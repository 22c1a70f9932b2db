// The structure generator: the structures of a project, read from the structure files
// (".kzf") of a folder on one worker thread per processor, each kept with the status of
// its load, in the kernel's natural file-name order ("2" before "10"). It finds a
// structure by path, saves all into another folder and attaches their work-type tasks.
//
// Build blocks its caller until the workers are done. While it waits, the caller's thread
// runs the calls the workers make to the progress interface, so that interface (a window,
// as a rule) is only ever called on the thread that called Build. Workers compute with
// the caller's distance tolerance.
#pragma once

#include <functional>
#include <vector>

#include "cad/convkernel/road/zucv_struct.h"

class CQoSyncUI;

class CZuCvStructGenerator {
public:
    // With owning set, RemoveAll and the destructor delete the structures.
    explicit CZuCvStructGenerator(int owning = 1);
    // The structures are shared, not copied: only one of the two may own them.
    CZuCvStructGenerator(const CZuCvStructGenerator& other) = default;
    CZuCvStructGenerator& operator=(const CZuCvStructGenerator& other) = default;
    virtual ~CZuCvStructGenerator();

    CQoSyncUI* GetSyncUI() const { return m_pSyncUI; }
    void SetSyncUI(CQoSyncUI* sync) { m_pSyncUI = sync; }

    int GetCount() const { return static_cast<int>(m_aryStruct.size()); }
    // Null outside the list or where no structure could be made.
    CZuCvStruct* GetAt(int index) const;
    // 256 outside the list.
    STRUCTFILE_LOAD_ERROR GetLoadStatus(int index) const;
    // Appends; the new entry's index.
    int Add(CZuCvStruct* structure, STRUCTFILE_LOAD_ERROR status);
    int Add(const char* path, int useTask);
    // Replaces the entry (its structure deleted whatever the owning flag) by the file's
    // structure: the load status. An index outside the list raises std::out_of_range.
    STRUCTFILE_LOAD_ERROR SetAt(int index, const char* path, int useTask);
    // Deletes the structure whatever the owning flag and removes the entry; an index
    // outside the list raises std::out_of_range.
    void RemoveAt(int index);
    void RemoveAll();
    // The first entry whose structure's file is the path (letter case aside); -1.
    int FindStruct(const char* path) const;
    // Every structure saved as the folder text followed by its file's name (no separator
    // is added).
    void Save(const char* folder);
    // Reads the folder's structure files in place of the entries: their number, 0 for a
    // missing folder or one without structure files (the entries then stay), -1 when the
    // progress interface asked to stop (what was read stays, the rest is null). The
    // full paths read go to the list when one is given. With loadTasks each structure
    // gets its registered work type.
    int Build(const char* folder, int loadTasks, CStringList* paths);
    // The entries in the order of their folder's listing (the folder of the first one
    // with a structure); those whose file is no longer listed go, deleted when owned.
    void SortStruct();

    // The half-open range of path indexes that worker i of count works on.
    static void GetWorkerSlice(int worker, int workers, int paths, int& first, int& end);

    // For tests: a worker count in place of the processor count (0 restores it), and a
    // call on each worker thread as it starts, with its number and slice.
    struct TestingHooks {
        int workers = 0;
        std::function<void(int worker, int first, int end)> onWorkerStart;
    };
    static void SetTestingHooks(const TestingHooks& hooks);

private:
    void LoadTaskID();
    void DeleteStruct(int index);

    std::vector<CZuCvStruct*> m_aryStruct;
    std::vector<STRUCTFILE_LOAD_ERROR> m_aryStatus;
    int m_bOwner;
    CQoSyncUI* m_pSyncUI = nullptr;
};

// The one generator of the process (owning), made on the first call.
CZuCvStructGenerator* GetZuCvStructGenerator();
