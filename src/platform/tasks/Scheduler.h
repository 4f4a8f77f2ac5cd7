// The main-thread scheduler: every suspended task waits on a node here and is resumed by `resumeReady`,
// which the loop calls once per frame. Nodes live inside the suspended coroutine frames and unlink
// themselves when a frame is destroyed, so a stopped task can never be resumed.
#pragma once

#include "platform/tasks/Coroutine.h"

#include <cstdint>

namespace tw {

class WaitNode {
public:
    WaitNode() = default;
    WaitNode(const WaitNode&) = delete;
    WaitNode& operator=(const WaitNode&) = delete;
    virtual ~WaitNode() { unlink(); }

    // Whether the waiting task may go on now.
    virtual bool ready() const = 0;

protected:
    void enqueue(co::coroutine_handle<> handle);

private:
    friend class Scheduler;
    void unlink();
    WaitNode* prev_ = nullptr;
    WaitNode* next_ = nullptr;
    co::coroutine_handle<> handle_{};
    uint64_t seq_ = 0;
    bool linked_ = false;
};

class Scheduler {
public:
    static Scheduler& Main();

    // Resumes, in the order they began waiting, every task whose wait is over. Tasks that begin a
    // wait during this call are looked at on the next call at the earliest.
    void resumeReady();
    // Number of tasks waiting.
    int waitingCount() const { return count_; }

private:
    friend class WaitNode;
    void link(WaitNode* node);
    void unlink(WaitNode* node);

    WaitNode* head_ = nullptr;
    WaitNode* tail_ = nullptr;
    uint64_t nextSeq_ = 1;
    int count_ = 0;
};

} // namespace tw
