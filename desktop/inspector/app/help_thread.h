// The element help thread of the assistant: commands posted by the document views go to
// a locked queue; the thread sleeps on a condition until one is posted, then has the
// newest rendered in the user-interface thread and drops every command up to it, so a
// burst of selections shows only the last. Rendering goes through the renderer given at
// the start; it returns false when the element is not found, which leaves the refresh
// pending for the next command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "desktop/inspector/model/edition/element_properties.h"

struct THelpCommandRec {
    std::int32_t Kind = 0;  // 1: element help
    std::string ItemName;   // at most 255 characters
    std::int32_t PropertyKind = 0;
    TAddIndexInfo IndexInfo;
};

using THelpRenderer = std::function<bool(const THelpCommandRec& Command)>;

// Starts the thread (once) with the renderer, run in the user-interface thread.
void StartHelpThread(THelpRenderer Renderer);
// Stops and frees the thread and drops the commands left.
void StopHelpThread();
bool IsHelpActive();
bool IsRefreshPending();
void PostHelpCommand(std::int32_t Kind, const std::string& ItemName, std::int32_t PropertyKind,
                     const TAddIndexInfo& IndexInfo);
// The commands waiting in the queue.
int PendingHelpCommands();

// The last selection of the document views, posted when the assistant is shown; every
// setter marks the pool changed when its value differs.
class THelpCommandPool {
public:
    void SetKind(std::int32_t Value);
    void SetItemName(const std::string& Value);
    void SetPropertyKind(std::int32_t Value);
    void SetIndexInfo(const TAddIndexInfo& Value);
    // All four at once, as a view stores its selection.
    void Store(std::int32_t Kind, const std::string& ItemName, std::int32_t PropertyKind,
               const TAddIndexInfo& IndexInfo);
    const THelpCommandRec& Command() const { return command_; }
    bool Changed = false;

private:
    THelpCommandRec command_;
};

THelpCommandPool& GetHelpCommandPool();
// A view's selected field: posted when help is active and the property kind is set,
// stored in the pool in every case.
void RequestElementHelp(const std::string& ItemName, std::int32_t PropertyKind, const TAddIndexInfo& IndexInfo);
