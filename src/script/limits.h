// The engine's resource budgets: how deep native recursion may go on the
// current thread's stack, how many bytes script values may hold, and the
// deletion queue that frees deep object graphs without recursion.
//
// A hostile script must end with a script error, never with the process:
// "stack overflow" when recursion has used up its share of the stack,
// "out of memory" when values would grow past the memory budget.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

class TJObject;
class IJFunction;

// ---- stack ----

// Lowest frame address native recursion may reach on this thread: a fixed
// share of the thread's stack (never all of it), computed once per thread.
const char* TJStackLimit();

// Raises "stack overflow" (ERangeError).
[[noreturn]] void TJThrowStackOverflow();

// Raises "stack overflow" when the caller's frame lies below limit.
inline void TJCheckStack(const char* limit) {
  if (static_cast<const char*>(__builtin_frame_address(0)) < limit) TJThrowStackOverflow();
}
inline void TJCheckStack() { TJCheckStack(TJStackLimit()); }

// ---- memory ----

// Default budget for the bytes held by script values (strings, array
// elements, objects and their members), shared by every engine.
constexpr uint64_t kDefaultMemoryBudget = uint64_t{1} << 30;

// Sets the budget; 0 restores the default.
void TJSetMemoryBudget(uint64_t bytes);
uint64_t TJMemoryBudget();
// Bytes currently charged (approximate: up to a small batch per thread).
int64_t TJMemoryInUse();

// Charges bytes about to be allocated for script values; raises
// "out of memory" (ERangeError) when that would pass the budget, in which
// case nothing is charged.
void TJChargeMemory(size_t bytes);
// Gives back bytes charged before (never raises).
void TJCreditMemory(size_t bytes) noexcept;

// Raises "out of memory" (ERangeError).
[[noreturn]] void TJThrowOutOfMemory();

// ---- deletion ----

// Deletes an object or function whose last reference went away. A deletion
// that starts while another one runs is queued and done by the outermost
// one, so freeing a chain of a million nested objects takes constant stack.
void TJDeleteObject(TJObject* object) noexcept;
void TJDeleteFunction(IJFunction* function) noexcept;

// ---- text conversion ----

// Marks an object as being converted to text on this thread (join,
// toString) for the guard's lifetime. A conversion that reaches an object
// already being converted (a structure that contains itself) sees
// repeated() and gives the empty text for it; deep nesting raises "stack
// overflow".
class TJTextGuard {
 public:
  explicit TJTextGuard(const void* object);
  ~TJTextGuard();
  TJTextGuard(const TJTextGuard&) = delete;
  TJTextGuard& operator=(const TJTextGuard&) = delete;
  bool repeated() const { return repeated_; }

 private:
  const void* object_;
  bool repeated_ = false;
};

}  // namespace qv
