#include "tests/media/EndsInTime.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

// Longer than Linux's five seconds: a thread of its own under Wine on a busy machine has once
// waited that long to run at all; a loop still shows, only later.
bool endsInTime(const std::function<void()>& work) {
  constexpr std::chrono::seconds kTime{20};
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([work, done] {
    work();
    done->set_value();
  }).detach();
  return ended.wait_for(kTime) == std::future_status::ready;
}
