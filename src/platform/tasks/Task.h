// Task<T>: a coroutine that starts eagerly (it runs until its first wait before returning to its caller),
// resumes only on the main thread, and hands its result or its error to whoever awaits it.
//
// Ownership: the Task object owns the frame. Dropping a Task that is still running detaches it: it goes on
// by itself and, should it fail, logs its error. Dropping a Task that someone is awaiting (because the awaiting
// frame itself is destroyed) destroys it too, so stopping a routine stops everything it waits for.
#pragma once

#include "platform/tasks/Coroutine.h"

#include <exception>
#include <optional>
#include <utility>

namespace tw {

namespace detail {
void logUnhandledTaskError(std::exception_ptr error);
// Detached tasks are tracked so that shutting the engine down can end them without resuming them.
void trackDetached(co::coroutine_handle<> handle);
void untrackDetached(co::coroutine_handle<> handle);
} // namespace detail

// Ends every detached task at its current wait (engine shutdown).
void DestroyDetachedTasks();

class RoutineList;

template <class T = void> class Task;

namespace detail {

struct PromiseBase {
    co::coroutine_handle<> continuation{};
    std::exception_ptr error{};
    bool detached = false;
    bool observed = false;
    // Set when a frame that awaited this task is destroyed mid-wait: dropping the task then stops it.
    bool cancelOnDrop = false;
    RoutineList* routines = nullptr;

    co::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

void finishRoutine(RoutineList* routines, co::coroutine_handle<> handle, std::exception_ptr error);

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P> co::coroutine_handle<> await_suspend(co::coroutine_handle<P> h) noexcept {
        PromiseBase& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.routines) {
            finishRoutine(p.routines, h, p.error);
            return co::noop_coroutine();
        }
        if (p.detached) {
            if (p.error) logUnhandledTaskError(p.error);
            untrackDetached(h);
            h.destroy();
        }
        return co::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class T> struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    FinalAwaiter final_suspend() noexcept { return {}; }
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
};

template <> struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
};

} // namespace detail

template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = co::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    bool failed() const { return handle_ && handle_.done() && handle_.promise().error; }
    std::exception_ptr error() const { return handle_ ? handle_.promise().error : nullptr; }

    // The result of a finished task (rethrows its error).
    decltype(auto) result() {
        auto& p = handle_.promise();
        p.observed = true;
        if (p.error) std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>) return (*p.value);
    }

    struct Awaiter {
        Handle h;
        bool suspended = false;
        explicit Awaiter(Handle handle) : h(handle) {}
        Awaiter(const Awaiter&) = delete;
        ~Awaiter() {
            if (suspended && h && !h.done()) {
                h.promise().continuation = {};
                h.promise().cancelOnDrop = true;
            }
        }
        bool await_ready() const noexcept { return !h || h.done(); }
        void await_suspend(co::coroutine_handle<> awaiting) noexcept {
            suspended = true;
            h.promise().continuation = awaiting;
        }
        decltype(auto) await_resume() {
            suspended = false;
            auto& p = h.promise();
            p.continuation = {};
            p.observed = true;
            if (p.error) std::rethrow_exception(p.error);
            if constexpr (!std::is_void_v<T>) return (*p.value);
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() const&& noexcept { return Awaiter{handle_}; }

    // Hands the frame over to a routine list.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (!handle_) return;
        auto& p = handle_.promise();
        if (handle_.done()) {
            if (p.error && !p.observed) detail::logUnhandledTaskError(p.error);
            handle_.destroy();
        } else if (p.continuation || p.cancelOnDrop) {
            handle_.destroy();
        } else {
            p.detached = true;
            detail::trackDetached(handle_);
        }
        handle_ = {};
    }

    Handle handle_{};
};

namespace detail {
template <class T> Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(co::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(co::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

} // namespace tw
