// Runs a piece of clean-up when the scope it guards is left, by a return or
// by an exception, so that "undo this on the way out" is written once, next
// to the step it undoes, instead of in a catch block that rethrows.
#pragma once

#include <utility>

namespace qv {

template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ~ScopeExit() {
    if (armed_) f_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  // The step succeeded: nothing needs undoing any more.
  void Dismiss() { armed_ = false; }

 private:
  F f_;
  bool armed_ = true;
};

template <class F>
ScopeExit(F) -> ScopeExit<F>;

}  // namespace qv
