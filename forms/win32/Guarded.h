// Handlers of the program run inside window procedures; an exception must not cross the system's
// frames, so it ends here and shows in the application's standard error box.
#pragma once

#include <exception>
#include <stdexcept>

#include "forms/Application.h"

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Application().ShowException(e);
  } catch (...) {
    Application().ShowException(std::runtime_error("unknown error"));
  }
}
