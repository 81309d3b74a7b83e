/*
 * Runs posted tasks on a fixed set of threads that share one FIFO queue under mutex_. With one
 * thread, tasks run in the order they were posted. Destruction sets stopping_ and wakes all
 * workers; they finish every queued task, then are joined.
 */
#include "app/worker_pool.h"

namespace studio::host {

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = 1;
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Returning only when the queue is empty means tasks posted before destruction still run.
      if (queue_.empty()) return;  // stopping and drained
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs outside the lock, so post and other workers are not blocked by a long task.
    task();
  }
}

}  // namespace studio::host
