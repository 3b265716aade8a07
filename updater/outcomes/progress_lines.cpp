#include "progress_lines.h"

const LogLineText kStartedLine{.before = "=== Updater started ==="};
const LogLineText kJobMembershipUnknownLine{
    .before = "Could not tell whether the updater runs in a job (error ", .detail = "code", .after = ")"};
const LogLineText kStayedInJobLine{
    .before = "Could not leave the launcher's job (error ", .detail = "code", .after = "), the update runs in it"};
const LogLineText kCopyStillInJobLine{.before = "Still in a job after leaving the launcher's, the update runs in it"};
const LogLineText kKillingLine{.before = "Killing ZARVEN_LAUNCHER.exe..."};
const LogLineTexts<3> kNotEndedLine{{"Could not end process ", " (", ": error ", ")"}};
const LogLineText kWaitFailedLine{
    .before = "Could not wait for the ended processes (wait: error ", .detail = "code", .after = ")"};
const LogLineText kListFailedLine{
    .before = "Could not list the processes (list: error ", .detail = "code", .after = ")"};
const LogLineText kReplacingLine{.before = "Replacing app.asar..."};
const LogLineTexts<3> kReplaceAttemptFailedLine{{"Attempt ", " to replace app.asar failed (", ": error ", ")"}};
const LogLineTexts<2> kMarkNotRestoredLine{
    {"Could not give ", " its read-only mark back (set attributes: error ", ")"}};
