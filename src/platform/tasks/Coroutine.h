// The one place that includes the coroutine header, so that a toolchain with only the experimental one still builds.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace tw::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace tw::co
#else
#include <experimental/coroutine>
namespace tw::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace tw::co
#endif
