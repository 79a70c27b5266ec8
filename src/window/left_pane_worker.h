// One background thread for the left pane's slow work (outline scans, the
// tag program, folder listings). Only the newest job matters: a job posted
// while another waits replaces it; the running one finishes. Results go back
// to the window's thread through a queued call made by the job itself.
// Big data the window's thread is done with can be handed over to be freed
// here (Dispose), so that freeing it does not stall the window.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

class TPaneWorker {
 public:
  TPaneWorker() : thread_([this] { Run(); }) {}
  ~TPaneWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
      next_ = nullptr;
    }
    wake_.notify_one();
    thread_.join();
  }
  TPaneWorker(const TPaneWorker&) = delete;
  TPaneWorker& operator=(const TPaneWorker&) = delete;

  void Dispose(std::shared_ptr<const void> garbage) {
    if (!garbage) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      garbage_.push_back(std::move(garbage));
    }
    wake_.notify_one();
  }

  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next_ = std::move(job);
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> job;
      std::vector<std::shared_ptr<const void>> garbage;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return ending_ || next_ != nullptr || !garbage_.empty(); });
        if (ending_) return;
        job = std::move(next_);
        next_ = nullptr;
        garbage.swap(garbage_);
      }
      garbage.clear();
      if (job) job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> next_;
  std::vector<std::shared_ptr<const void>> garbage_;
  bool ending_ = false;
  std::thread thread_;  // last: starts after the members it uses
};

}  // namespace qv
