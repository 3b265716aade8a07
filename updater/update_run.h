#pragma once

#include "job_exit.h"
#include "update_system.h"

// One whole update in the current working directory: stop the launcher, swap
// "app.asar.update" in for "app.asar", start the launcher again. Returns the
// process exit status: 0 once the archive is replaced, 1 on every failure, an
// exception from `system` included. `job` says how the start left the
// launcher's job: a run that could not leave one that ends it stops nothing.
[[nodiscard]] int RunUpdate(UpdateSystem& system, const JobExit& job = {});
