#pragma once

#include "system_process_table.h"

// The live process list: Toolhelp snapshots and the system's own process
// calls behind the table's decisions. Made to be walked by StopProcessTrees.
class ToolhelpProcessTable final : public SystemProcessTable {
 public:
  ToolhelpProcessTable();
};
