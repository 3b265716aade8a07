#include "update_run.h"

#include <exception>
#include <string>

#include "log_line.h"
#include "outcome_table.h"
#include "progress_lines.h"
#include "stop_flag.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kSettle = 2000ms;
constexpr int kReplaceAttempts = 5;
constexpr auto kPauseAfterFailedReplace = 500ms;
constexpr wchar_t kLauncherImageName[] = L"ZARVEN_LAUNCHER.exe";
constexpr wchar_t kUpdateArchive[] = L"app.asar.update";
constexpr wchar_t kArchive[] = L"app.asar";
constexpr wchar_t kLauncher[] = L"..\\ZARVEN_LAUNCHER.exe";

// A line with its detail, if it has one.
std::string LineOf(const LogLineText& text, const LogPiece& detail = "") {
  return LogLine({text.before, detail.Text(), text.after, "\n"});
}
// A line with each of its details between its texts.
template <std::size_t DetailCount, typename... Details>
requires(sizeof...(Details) == DetailCount) std::string
    LineOf(const LogLineTexts<DetailCount>& text, const Details&... details) {
  std::string line = text.texts[0];
  std::size_t next = 1;
  ((line += LogPiece(details).Text(), line += text.texts[next++]), ...);
  return line + '\n';
}

void LogMarkNotRestored(UpdateSystem& system, const char* file, SystemCode error) {
  if (error != kErrorSuccess) system.WriteLog(LineOf(kMarkNotRestoredLine, file, error));
}

// Failures end the run with the log complete on disk before the box waits for the user.
int Fail(UpdateSystem& system, const OutcomeRow& outcome, std::string_view line) {
  const MarksNotRestored marks = system.ReleaseUpdate();
  LogMarkNotRestored(system, "app.asar.update", marks.update);
  LogMarkNotRestored(system, "app.asar", marks.target);
  system.WriteLog(line);
  system.CloseLog();
  system.ShowError(outcome.box);
  return outcome.exitStatus;
}
int Fail(UpdateSystem& system, Outcome outcome, const LogPiece& detail = "") {
  const OutcomeRow& row = RowOf(outcome);
  return Fail(system, row, LineOf(row.lastLine, detail));
}

UpdateFileStatus OpenAndCheck(UpdateSystem& system) {
  const UpdateFileStatus opened = system.OpenUpdate(kUpdateArchive);
  return opened.state == UpdateFileState::Usable ? system.CheckUpdate() : opened;
}

// A scanner or a sync tool that holds a fresh download, or the launcher's
// executable, gets the attempts a holder of app.asar gets; Ctrl+C gives up
// those left. `first` is the first attempt's answer.
template <typename Answer, typename Attempt, typename Held>
Answer OnceLetGo(UpdateSystem& system, Answer first, Attempt attempt, Held held) {
  for (int again = 2; again <= kReplaceAttempts && held(first) && !g_shouldExit.load(); ++again) {
    system.Pause(kPauseAfterFailedReplace);
    first = attempt();
  }
  return first;
}

UpdateFileStatus OpenAndCheckOnceLetGo(UpdateSystem& system) {
  return OnceLetGo(
      system, OpenAndCheck(system), [&] { return OpenAndCheck(system); }, HeldByAnotherProgram);
}

struct Inspection {
  UpdateFileStatus update;
  LauncherIntegrity launcher;  // asked only of a Usable update
};

Inspection AskLauncherOfUsable(UpdateSystem& system, const UpdateFileStatus& update) {
  if (update.state != UpdateFileState::Usable) return {.update = update};
  return {.update = update, .launcher = system.CheckLauncherIntegrity(kLauncher)};
}

// The processes just ended get a pause to let go of their files. The check
// runs inside it, so that a large archive adds nothing to the run, yet the
// update is decided no sooner. An update that could not be opened at the
// start may be one such file: only the answer at the end counts for it.
Inspection InspectUpdateWhileSettling(UpdateSystem& system) {
  const auto settled = system.Now() + kSettle;
  const UpdateFileStatus opened = system.OpenUpdate(kUpdateArchive);
  const bool held = opened.state == UpdateFileState::Usable;
  const Inspection checked = AskLauncherOfUsable(system, held ? system.CheckUpdate() : opened);
  if (const auto left = std::chrono::ceil<std::chrono::milliseconds>(settled - system.Now()); left > 0ms) {
    system.Pause(left);
  }
  Inspection inspected = held ? checked : AskLauncherOfUsable(system, OpenAndCheckOnceLetGo(system));
  inspected.launcher = OnceLetGo(
      system, inspected.launcher, [&] { return system.CheckLauncherIntegrity(kLauncher); }, HeldOrReplaced);
  return inspected;
}

void LogStopReport(UpdateSystem& system, const StopReport& report) {
  for (const NotEnded& process : report.notEnded) {
    system.WriteLog(LineOf(kNotEndedLine, process.processId, process.call, process.error));
  }
  if (report.waitError != kErrorSuccess) system.WriteLog(LineOf(kWaitFailedLine, report.waitError));
  if (report.listError != kErrorSuccess) system.WriteLog(LineOf(kListFailedLine, report.listError));
}

// A launcher process that is still ending, or a scanner reading the old
// archive, can hold it for a moment. Ctrl+C gives up the attempts left; an
// update that is no longer the file checked is not tried again.
MoveEnd ReplaceArchive(UpdateSystem& system) {
  for (int attempt = 1; attempt <= kReplaceAttempts; ++attempt) {
    if (g_shouldExit.load()) return MoveEnd::Failed;
    const MoveOutcome moved = system.MoveUpdateOver(kArchive);
    if (moved.end != MoveEnd::Failed) return moved.end;
    system.WriteLog(LineOf(kReplaceAttemptFailedLine, static_cast<std::uint64_t>(attempt), moved.call, moved.error));
    system.Pause(kPauseAfterFailedReplace);
  }
  return MoveEnd::Failed;
}

// What the start could not do about the launcher's job, once the log is open.
void LogJobStart(UpdateSystem& system, const JobExit& job) {
  switch (job.start) {
    case JobStart::MembershipUnknown:
      system.WriteLog(LineOf(kJobMembershipUnknownLine, job.error));
      break;
    case JobStart::StayedInJob:
      system.WriteLog(LineOf(kStayedInJobLine, job.error));
      break;
    case JobStart::CopyStillInJob:
      system.WriteLog(LineOf(kCopyStillInJobLine));
      break;
    default:
      break;
  }
}

int Run(UpdateSystem& system, const JobExit& job) {
  if (!system.OpenLog("updater.log", {kArchive, kUpdateArchive, kLauncher})) {
    const OutcomeRow& outcome = RowOf(Outcome::LogNotOpened);
    system.ShowError(outcome.box);
    return outcome.exitStatus;
  }
  system.WriteLog(LineOf(kStartedLine));
  LogJobStart(system, job);
  if (job.start == JobStart::Refused) {
    return Fail(system, Outcome::CannotLeaveJob, job.error);
  }

  // Started in the wrong folder, it must not stop launchers it cannot update.
  if (!system.Exists(kArchive) && !system.Exists(kUpdateArchive)) {
    return Fail(system, Outcome::NothingHere);
  }

  system.WriteLog(LineOf(kKillingLine));
  system.Pause(kSettle);
  LogStopReport(system, system.StopProcessTrees(kLauncherImageName));

  const auto [update, launcher] = InspectUpdateWhileSettling(system);
  switch (update.state) {
    case UpdateFileState::Missing:
      return Fail(system, Outcome::NoUpdate);
    case UpdateFileState::Unusable:
      return Fail(system, Outcome::Damaged);
    case UpdateFileState::Unreadable:
      return Fail(system, Outcome::Unreadable, update.error);
    case UpdateFileState::Link:
      return Fail(system, Outcome::UpdateIsLink);
    case UpdateFileState::Usable:
      break;
  }
  // An archive the launcher would end on at every start is worse than the old one.
  if (launcher.decision == IntegrityDecision::Refuse) {
    return Fail(system, Outcome::IntegrityMismatch);
  }
  // Unread, it may be one that would end on the update: the user tries again later.
  if (launcher.error != kErrorSuccess) {
    return Fail(system, Outcome::LauncherUnreadable, launcher.error);
  }

  system.WriteLog(LineOf(kReplacingLine));
  switch (ReplaceArchive(system)) {
    case MoveEnd::Moved:
      break;
    case MoveEnd::AlreadyInPlace:
      system.WriteLog(LineOf(kAlreadyInPlaceLine));
      break;
    case MoveEnd::Failed:
      return Fail(system, Outcome::NotReplaced);
    case MoveEnd::Changed:
      return Fail(system, Outcome::ChangedAfterCheck);
    case MoveEnd::Replaced:
      return Fail(system, Outcome::ReplacedAfterCheck);
    case MoveEnd::Misplaced:
      return Fail(system, Outcome::RenameNotChecked);
  }

  // The shell would start a file that was never judged.
  if (!system.IsCheckedLauncher(kLauncher)) return Fail(system, Outcome::LauncherReplaced);
  system.WriteLog(LineOf(kLaunchingLine));
  if (const SystemCode error = system.OpenWithShell(kLauncher); error != kErrorSuccess) {
    system.WriteLog(LineOf(kLaunchFailedLine, error));
  }
  const OutcomeRow& updated = RowOf(Outcome::Updated);
  system.WriteLog(LineOf(updated.lastLine));
  system.CloseLog();
  return updated.exitStatus;
}

// However the run stops, the update is let go and the user told. A failure
// while telling has nothing left to report to.
int FailOnException(UpdateSystem& system, const char* what) noexcept {
  try {
    return Fail(system, Outcome::Exception, what);
  } catch (...) {
    return RowOf(Outcome::Exception).exitStatus;
  }
}

}  // namespace

int RunUpdate(UpdateSystem& system, const JobExit& job) {
  try {
    return Run(system, job);
  } catch (const std::exception& exception) {
    return FailOnException(system, exception.what());
  } catch (...) {
    return FailOnException(system, "unknown");
  }
}
