// Views for the tests of the databases and of what draws through them: every call is noted
// in the log ("draw dtb:rec colour", "record n colour", "begin", "flush", "end", "reset",
// "colour c", "width w", "all begin", "all end r", "gdi", "active area", "redraw all"),
// the lock and the modes are plain fields, and so are the databases whose display caches
// were dropped. A test figure answers with them by overriding CQoFig::GetDtbViews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_views.h"

class RecordingDtbViews : public DtbViews {
public:
    std::uint32_t lock = 0;
    int typeMode = 0;
    int ignoring = 0;
    bool none = false;  // no view to draw on
    std::vector<std::string> log;
    std::vector<int> droppedCaches;

    int DrawOnViews(int dtbNo, long recNo, int colour) override {
        log.push_back("draw " + std::to_string(dtbNo) + ":" + std::to_string(recNo) + " " +
                      std::to_string(colour));
        return 1;
    }
    int DrawRecordOnViews(CQoDtbRecord& rec, int colour) override {
        log.push_back("record " + std::to_string(rec.GetElemNo()) + " " + std::to_string(colour));
        return 1;
    }
    int BeginViewsPass(int) override {
        log.push_back("begin");
        lock |= kDrawLockPass;
        return 1;
    }
    void FlushViewsPass() override { log.push_back("flush"); }
    void EndViewsPass() override {
        log.push_back("end");
        lock &= ~kDrawLockPass;
    }
    void ResetViewImages() override { log.push_back("reset"); }
    std::uint32_t GetViewsLock() override { return lock; }
    void SetViewsLock(std::uint32_t bits) override { lock = bits; }
    void FixViewsColor(int colour) override { log.push_back("colour " + std::to_string(colour)); }
    void FixViewsWidth(double width) override { log.push_back("width " + std::to_string(width)); }
    int GetViewsTypeDrawMode() override { return typeMode; }
    int SetViewsIgnoreDrawMask(int on) override {
        const int was = ignoring;
        ignoring = on;
        return was;
    }
    int HasViewToDrawOn() override { return none ? 0 : 1; }
    void DeleteViewsDispCache(int dtbNo) override { droppedCaches.push_back(dtbNo); }
    int BeginAllViews() override {
        log.push_back("all begin");
        return 1;
    }
    void EndAllViews(int resetImage) override { log.push_back("all end " + std::to_string(resetImage)); }
    void UpdateViewsGdi() override { log.push_back("gdi"); }
    void ResetActiveViewArea() override { log.push_back("active area"); }
    void RedrawAllViews() override { log.push_back("redraw all"); }
};
