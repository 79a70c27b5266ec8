#include "limits.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "function.h"
#include "object.h"

// The top of the initial thread's stack, recorded by the dynamic loader.
extern "C" void* __libc_stack_end;

namespace qv {

// ---- stack ----

namespace {

// Share of the thread's stack the engine's recursion may use; the rest is
// left for the native code below the deepest script frame and for raising
// the error itself. Huge stacks are not trusted beyond the cap.
constexpr size_t kStackCap = size_t{48} << 20;
constexpr size_t kStackFallback = size_t{512} << 10;

// The initial thread's stack: its top (glibc's __libc_stack_end, rounded
// up to the page) and its size limit. Asking the thread library instead
// reads and parses /proc/self/maps, code a short run otherwise never needs.
bool InitialThreadStack(const char* here, void*& addr, size_t& size) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  constexpr uintptr_t kPage = 4096;
  const uintptr_t top = (reinterpret_cast<uintptr_t>(__libc_stack_end) + kPage - 1) / kPage * kPage;
  size = static_cast<size_t>(limit.rlim_cur) / kPage * kPage;
  if (size == 0 || size >= top) return false;
  addr = reinterpret_cast<void*>(top - size);
  // Only the initial thread runs on that stack.
  const auto at = reinterpret_cast<uintptr_t>(here);
  return at < top && at >= top - size;
}

const char* ComputeStackLimit() {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  pthread_attr_t attr;
  void* addr = nullptr;
  size_t size = 0;
  bool known = InitialThreadStack(here, addr, size);
  if (!known && pthread_getattr_np(pthread_self(), &attr) == 0) {
    known = pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && size > 0;
    pthread_attr_destroy(&attr);
  }
  if (!known) return here - kStackFallback;
  const char* low = static_cast<const char*>(addr);
  const char* top = low + size;
  const size_t budget = std::min(size - size / 4, kStackCap);
  const char* limit = top - budget;
  // The frame computing this must itself lie inside the budget.
  return limit < here ? limit : here - std::min(kStackFallback, static_cast<size_t>(here - low) / 2);
}

}  // namespace

const char* TJStackLimit() {
  thread_local const char* limit = ComputeStackLimit();
  return limit;
}

void TJThrowStackOverflow() { throw EJThrow("ERangeError", "stack overflow"); }

// ---- memory ----

namespace {

// Charges are gathered per thread and added to the shared count in batches,
// so the common small allocation costs no atomic operation.
constexpr int64_t kBatch = 64 * 1024;

std::atomic<int64_t> g_inUse{0};
std::atomic<uint64_t> g_budget{kDefaultMemoryBudget};
thread_local int64_t t_pending = 0;

void Flush() {
  g_inUse.fetch_add(t_pending, std::memory_order_relaxed);
  t_pending = 0;
}

}  // namespace

void TJSetMemoryBudget(uint64_t bytes) {
  g_budget.store(bytes ? bytes : kDefaultMemoryBudget, std::memory_order_relaxed);
}

uint64_t TJMemoryBudget() { return g_budget.load(std::memory_order_relaxed); }

int64_t TJMemoryInUse() { return g_inUse.load(std::memory_order_relaxed) + t_pending; }

void TJThrowOutOfMemory() { throw EJThrow("ERangeError", "out of memory"); }

void TJChargeMemory(size_t bytes) {
  const auto n = static_cast<int64_t>(std::min<size_t>(bytes, size_t{1} << 62));
  if (t_pending + n < kBatch) {
    t_pending += n;
    return;
  }
  const int64_t total = g_inUse.load(std::memory_order_relaxed) + t_pending + n;
  if (total > static_cast<int64_t>(TJMemoryBudget())) TJThrowOutOfMemory();
  t_pending += n;
  Flush();
}

void TJCreditMemory(size_t bytes) noexcept {
  t_pending -= static_cast<int64_t>(std::min<size_t>(bytes, size_t{1} << 62));
  if (t_pending < -kBatch) Flush();
}

// ---- deletion ----

namespace {

struct DeleteQueue {
  int depth = 0;
  std::vector<std::pair<void*, bool>> pending;  // (pointer, is a function)
};

thread_local DeleteQueue t_queue;

// Deletions nest this deep before they wait in the queue: a deep graph of
// objects takes no deep recursion, and freeing a long flat list frees each
// element right away instead of first queueing them all.
constexpr int kMaxDeleteDepth = 16;

void DeleteOne(void* p, bool isFunction) {
  if (isFunction) {
    delete static_cast<IJFunction*>(p);
  } else {
    delete static_cast<TJObject*>(p);
  }
}

void Delete(void* p, bool isFunction) noexcept {
  DeleteQueue& q = t_queue;
  if (q.depth >= kMaxDeleteDepth) {
    q.pending.emplace_back(p, isFunction);
    return;
  }
  ++q.depth;
  DeleteOne(p, isFunction);
  if (q.depth == 1) {
    while (!q.pending.empty()) {
      const auto next = q.pending.back();
      q.pending.pop_back();
      DeleteOne(next.first, next.second);
    }
    if (q.pending.capacity() > 4096) std::vector<std::pair<void*, bool>>().swap(q.pending);
  }
  --q.depth;
}

}  // namespace

void TJDeleteObject(TJObject* object) noexcept { Delete(object, false); }
void TJDeleteFunction(IJFunction* function) noexcept { Delete(function, true); }

// ---- text conversion ----

namespace {
thread_local std::unordered_set<const void*> t_converting;
}

TJTextGuard::TJTextGuard(const void* object) : object_(object) {
  TJCheckStack();
  repeated_ = !t_converting.insert(object).second;
}

TJTextGuard::~TJTextGuard() {
  // Only the guard that marked the object unmarks it.
  if (!repeated_) t_converting.erase(object_);
}

}  // namespace qv
