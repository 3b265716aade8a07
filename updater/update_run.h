#pragma once

#include "update_system.h"

// One whole update in the current working directory: stop the launcher, swap
// "app.asar.update" in for "app.asar", start the launcher again. Returns the
// process exit status: 0 once the archive is replaced, 1 on every failure, an
// exception from `system` included.
[[nodiscard]] int RunUpdate(UpdateSystem& system);
