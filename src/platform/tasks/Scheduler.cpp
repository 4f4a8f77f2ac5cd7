#include "platform/tasks/Scheduler.h"

namespace tw {

Scheduler& Scheduler::Main() {
    static Scheduler scheduler;
    return scheduler;
}

void WaitNode::enqueue(co::coroutine_handle<> handle) {
    handle_ = handle;
    Scheduler::Main().link(this);
}

void WaitNode::unlink() {
    if (linked_) Scheduler::Main().unlink(this);
}

void Scheduler::link(WaitNode* node) {
    node->seq_ = nextSeq_++;
    node->prev_ = tail_;
    node->next_ = nullptr;
    if (tail_)
        tail_->next_ = node;
    else
        head_ = node;
    tail_ = node;
    node->linked_ = true;
    ++count_;
}

void Scheduler::unlink(WaitNode* node) {
    if (node->prev_)
        node->prev_->next_ = node->next_;
    else
        head_ = node->next_;
    if (node->next_)
        node->next_->prev_ = node->prev_;
    else
        tail_ = node->prev_;
    node->prev_ = node->next_ = nullptr;
    node->linked_ = false;
    --count_;
}

void Scheduler::resumeReady() {
    const uint64_t cutoff = nextSeq_;
    // A resumed task may finish another task or destroy any other node (stopping routines), so after
    // each resumption the walk starts again from the head. Every resumption unlinks one node that was
    // waiting before the call began, so the walk ends.
    for (;;) {
        WaitNode* node = head_;
        while (node && node->seq_ < cutoff && !node->ready()) node = node->next_;
        if (!node || node->seq_ >= cutoff) return;
        auto handle = node->handle_;
        unlink(node);
        handle.resume();
    }
}

} // namespace tw
