#pragma once
// A start-up or shutdown step whose failure the program goes on past.

#include <exception>

namespace tabrix {

template <typename F>
void Guarded(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace tabrix
