#pragma once

#include "log_line_text.h"

// The lines a run writes on its way, before the outcome's; those the
// package reads are the outcome table's.

extern const LogLineText kStartedLine;
// What the start could not do about the launcher's job, right after the first line.
extern const LogLineText kJobMembershipUnknownLine;
extern const LogLineText kStayedInJobLine;
extern const LogLineText kCopyStillInJobLine;
extern const LogLineText kKillingLine;
// What the stop could not do: the process, the call that refused, its code;
// the code of a wait, of the list that ended the stop.
extern const LogLineTexts<3> kNotEndedLine;
extern const LogLineText kWaitFailedLine;
extern const LogLineText kListFailedLine;
extern const LogLineText kReplacingLine;
// The attempt's number, the call the system refused, its code.
extern const LogLineTexts<3> kReplaceAttemptFailedLine;
// The file, the code.
extern const LogLineTexts<2> kMarkNotRestoredLine;
