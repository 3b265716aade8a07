#pragma once

#include "system_process_table.h"
#include "win32_process_calls.h"

namespace toolhelp_detail {

// A base listed ahead of the table, so that the calls are made before the
// table that uses them and are still there when it closes what it holds.
struct OwnCalls {
  Win32ProcessCalls calls;
};

}  // namespace toolhelp_detail

// The live process list: Toolhelp snapshots and the system's own process
// calls behind the table's decisions. Made to be walked by StopProcessTrees.
class ToolhelpProcessTable final : private toolhelp_detail::OwnCalls, public SystemProcessTable {
 public:
  ToolhelpProcessTable() : SystemProcessTable(calls) {}
};
