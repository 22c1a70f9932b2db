/*
 * Keeps rendered bitmaps in memory streams and empties the least recently used ones when their
 * sizes together exceed a budget. Reads and writes of a stream report to the process's manager
 * through Touch, which keeps its list in order of use, oldest first, and removes from the front.
 * Each registered stream knows its own list index, so moves and removals must renumber the streams
 * behind them.
 */
#include "desktop/photocheck/bitmap_list.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/vcl/picture_graphics.h"

namespace {

// Stays readable after the function-local manager is destroyed, so streams that die later at exit
// do not reach into it.
bool gManagerGone = false;
TBSManager* gProcessManager = nullptr;
// Written once and never read: volatile, so that the store is not optimised away.
vcl::TBitmap* volatile gScratchAtExit = nullptr;

}  // namespace

std::int64_t PhysicalMemorySize() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        // The text after the nine characters of the label is a number in kilobytes: 2048 gives
        // 2097152 bytes.
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        std::int64_t kilobytes = 0;
        if (fields >> kilobytes) return kilobytes * 1024;
    }
    return 0;
}

TBSManager* BSManager() {
    if (gManagerGone) return nullptr;
    static TBSManager manager;
    gProcessManager = &manager;
    return &manager;
}

TBSManager::TBSManager() : Budget(PhysicalMemorySize() / 2) {}

vcl::TBitmap* TBitmapStream::StoreBitmap(vcl::TGraphic* Graphic) {
    vcl::TBitmap* bitmap = dynamic_cast<vcl::TBitmap*>(Graphic);
    if (!bitmap) {
        TBSManager* manager = BSManager();
        if (!manager) return nullptr;
        // Replacing the scratch bitmap frees the one before it, so the pointer returned for a
        // converted graphic holds only until the next conversion, by whichever stream.
        manager->Scratch = std::make_unique<vcl::TBitmap>();
        manager->Scratch->Assign(Graphic);
        bitmap = manager->Scratch.get();
    }
    SetPosition(0);
    bitmap->SaveToStream(this);
    // Cuts off what a longer earlier content left behind the new bitmap file.
    SetSize(GetPosition());
    return bitmap;
}

TBSManager::~TBSManager() {
    for (int i = 0; i < GetCount(); ++i) Stream(i)->ManagerIndex = -1;
    if (this == gProcessManager) {
        gManagerGone = true;
        // At process exit the drawing layer that holds the scratch bitmap's device may
        // already be gone; the process ends anyway. The bitmap stays reachable from here,
        // so leak checkers do not count it.
        gScratchAtExit = Scratch.release();
    }
}

void TBSManager::Renumber(int From, int To) {
    for (int i = From; i <= To && i < GetCount(); ++i) Stream(i)->ManagerIndex = i;
}

void TBSManager::Touch(int Index, TBitmapStream* Stream) {
    if (Index < 0) {
        Stream->ManagerIndex = Add(Stream);
    } else {
        // The move shifts the streams behind Index down by one, so the indexes from there to the
        // end are set again.
        const int last = GetCount() - 1;
        Move(Index, last);
        Renumber(Index, last);
    }
    // Adds only the change: a write that takes a stream from 100 to 130 bytes adds 30, and a read
    // adds 0 because both sizes are equal.
    Total += Stream->Size - Stream->CountedSize;
    while (Total > Budget && GetCount() > 1) Remove(0);
}

void TBSManager::Remove(int Index) {
    TBitmapStream* stream = this->Stream(Index);
    Delete(Index);
    // Must come before Forget, which sets the size to 0.
    Total -= stream->Size;
    stream->Forget();
    Renumber(Index, GetCount() - 1);
}

TBitmapStream::~TBitmapStream() {
    Release();
}

std::int64_t TBitmapStream::Read(void* Buffer, std::int64_t Count) {
    const std::int64_t n = vcl::TMemoryStream::Read(Buffer, Count);
    if (TBSManager* manager = BSManager()) manager->Touch(ManagerIndex, this);
    return n;
}

std::int64_t TBitmapStream::Write(const void* Buffer, std::int64_t Count) {
    const std::int64_t n = vcl::TMemoryStream::Write(Buffer, Count);
    Size = GetPosition();
    if (TBSManager* manager = BSManager()) manager->Touch(ManagerIndex, this);
    // Set after Touch, which needs the old value to work out the growth. Touch cannot empty this
    // stream in between, as it is the last in the list.
    CountedSize = Size;
    return n;
}

void TBitmapStream::Forget() {
    ManagerIndex = -1;
    Size = 0;
    CountedSize = 0;
    Clear();
}

void TBitmapStream::Release() {
    TBSManager* manager = BSManager();
    // The index is trusted only if that slot really holds this stream; otherwise only the stream's
    // own memory and sizes are cleared.
    if (manager && ManagerIndex >= 0 && ManagerIndex < manager->GetCount() &&
        manager->Stream(ManagerIndex) == this) {
        manager->Remove(ManagerIndex);
        return;
    }
    Forget();
}
