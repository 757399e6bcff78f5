#pragma once
// The coroutine types routines are built on, under one name for every toolchain: the standard <coroutine>,
// or, where the standard library has only its pre-standard form (the browser build's libc++),
// <experimental/coroutine>, which the compiler accepts in C++20 with the same meaning.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
} // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
} // namespace engine::coro
#endif
