#include "tests/media/EndsInTime.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

bool endsInTime(const std::function<void()>& work) {
  constexpr std::chrono::seconds kTime{5};
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([work, done] {
    work();
    done->set_value();
  }).detach();
  return ended.wait_for(kTime) == std::future_status::ready;
}
