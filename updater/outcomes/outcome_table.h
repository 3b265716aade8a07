#pragma once

#include <cstddef>
#include <span>

#include "log_line_text.h"

// Every way a run of the updater ends, each a row of the table, in this
// order. Exception stays last: the table's length is checked against it.
enum class Outcome : unsigned char {
  Updated,
  LogNotOpened,
  CannotLeaveJob,
  NothingHere,
  NoUpdate,
  Damaged,
  Unreadable,
  UpdateIsLink,
  IntegrityMismatch,
  LauncherUnreadable,
  NotReplaced,
  ChangedAfterCheck,
  ReplacedAfterCheck,
  RenameNotChecked,
  LauncherReplaced,
  Exception,
};

struct OutcomeRow {
  Outcome id;
  int exitStatus;
  // The launcher's package reads the outcome under this name; null where it
  // reads none (there is no log to read).
  const char* packageName;
  LogLineText lastLine;
  const wchar_t* box;  // null: no message box
};

[[nodiscard]] const OutcomeRow& RowOf(Outcome id);
[[nodiscard]] std::span<const OutcomeRow> OutcomeRows();

// Lines before the last that the package reads too.
extern const LogLineText kAlreadyInPlaceLine;
extern const LogLineText kLaunchingLine;
extern const LogLineText kLaunchFailedLine;

struct PackageLine {
  const char* key;  // the package's name for the line
  const LogLineText& text;
  // The package's outcome for a run that wrote the line, one its last line
  // alone does not tell; null: none.
  const char* packageOutcome;
};

[[nodiscard]] std::span<const PackageLine> PackageLines();
