#include "platform/core/application.h"

#include "platform/core/log.h"

namespace kestrel::Application {

namespace {
bool quitRequested = false;
}

void Quit() {
  if (!quitRequested) Log("Application: quit requested");
  quitRequested = true;
}

bool isQuitRequested() { return quitRequested; }

}  // namespace kestrel::Application
