#include "outcome_table.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

constexpr wchar_t kUpdateNotFoundBox[] = L"Файл обновления не найден";
constexpr wchar_t kUpdateDamagedBox[] = L"Файл обновления повреждён";
constexpr wchar_t kNotReplacedBox[] = L"Не удалось заменить app.asar";

// In the order of `Outcome`, which indexes it.
constexpr OutcomeRow kRows[] = {
    {.id = Outcome::Updated,
     .exitStatus = kSuccess,
     .packageName = "UPDATED",
     .lastLine = {.before = "=== Update completed successfully ==="},
     .box = nullptr},
    {.id = Outcome::LogNotOpened,
     .exitStatus = kFailure,
     .packageName = nullptr,
     .box = L"Не удалось открыть лог-файл"},
    {.id = Outcome::CannotLeaveJob,
     .exitStatus = kFailure,
     .packageName = "CANNOT_LEAVE_JOB",
     .lastLine = {.before =
                      "Error: cannot leave the launcher's job, which would end the updater with the launcher (error ",
                  .detail = "code",
                  .after = "), no process stopped!"},
     .box = L"Обновление нельзя запустить отдельно от лаунчера"},
    {.id = Outcome::NothingHere,
     .exitStatus = kFailure,
     .packageName = "NOTHING_HERE",
     .lastLine = {.before = "Error: neither app.asar nor app.asar.update is here, no process stopped!"},
     .box = kUpdateNotFoundBox},
    {.id = Outcome::NoUpdate,
     .exitStatus = kFailure,
     .packageName = "NO_UPDATE",
     .lastLine = {.before = "Error: app.asar.update not found!"},
     .box = kUpdateNotFoundBox},
    {.id = Outcome::Damaged,
     .exitStatus = kFailure,
     .packageName = "DAMAGED",
     .lastLine = {.before = "Error: app.asar.update is not a usable archive!"},
     .box = kUpdateDamagedBox},
    {.id = Outcome::Unreadable,
     .exitStatus = kFailure,
     .packageName = "UNREADABLE",
     .lastLine = {.before = "Error: app.asar.update cannot be read (error ", .detail = "code", .after = ")!"},
     .box = L"Не удалось прочитать файл обновления"},
    {.id = Outcome::UpdateIsLink,
     .exitStatus = kFailure,
     .packageName = "UPDATE_IS_LINK",
     .lastLine = {.before = "Error: app.asar.update is a link, not an archive!"},
     .box = kUpdateDamagedBox},
    {.id = Outcome::IntegrityMismatch,
     .exitStatus = kFailure,
     .packageName = "INTEGRITY_MISMATCH",
     .lastLine = {.before = "Error: the launcher would not run app.asar.update (its asar integrity does not match)!"},
     .box = L"Обновление не подходит к этой версии лаунчера"},
    {.id = Outcome::LauncherUnreadable,
     .exitStatus = kFailure,
     .packageName = "LAUNCHER_UNREADABLE",
     .lastLine = {.before = "Error: ZARVEN_LAUNCHER.exe cannot be read to check the update (error ",
                  .detail = "code",
                  .after = ")!"},
     .box = L"Не удалось прочитать ZARVEN_LAUNCHER.exe, повторите обновление позже"},
    {.id = Outcome::NotReplaced,
     .exitStatus = kFailure,
     .packageName = "NOT_REPLACED",
     .lastLine = {.before = "Failed to replace app.asar after multiple attempts"},
     .box = kNotReplacedBox},
    {.id = Outcome::ChangedAfterCheck,
     .exitStatus = kFailure,
     .packageName = "CHANGED_AFTER_CHECK",
     .lastLine = {.before = "Error: app.asar.update changed after it was checked!"},
     .box = kUpdateDamagedBox},
    {.id = Outcome::ReplacedAfterCheck,
     .exitStatus = kFailure,
     .packageName = "REPLACED_AFTER_CHECK",
     .lastLine = {.before = "Error: app.asar.update was replaced after it was checked!"},
     .box = kUpdateDamagedBox},
    {.id = Outcome::RenameNotChecked,
     .exitStatus = kFailure,
     .packageName = "RENAME_NOT_CHECKED",
     .lastLine = {.before = "Error: app.asar is not the checked update after the rename!"},
     .box = kNotReplacedBox},
    // The archive is in place, so the run succeeded; the box tells the user
    // to start the launcher, which nobody else will.
    {.id = Outcome::LauncherReplaced,
     .exitStatus = kSuccess,
     .packageName = "LAUNCHER_REPLACED",
     .lastLine = {.before = "Error: ZARVEN_LAUNCHER.exe was replaced after it was checked, it is not started!"},
     .box = L"Лаунчер был заменён во время обновления, запустите его заново"},
    {.id = Outcome::Exception,
     .exitStatus = kFailure,
     .packageName = "EXCEPTION",
     .lastLine = {.before = "Error: the update stopped on an unexpected exception (", .detail = "what", .after = ")!"},
     .box = L"Обновление прервано из-за непредвиденной ошибки"},
};

constexpr bool EachRowAtItsIndex() {
  for (std::size_t index = 0; index < std::size(kRows); ++index) {
    if (static_cast<std::size_t>(kRows[index].id) != index) return false;
  }
  return std::size(kRows) == static_cast<std::size_t>(Outcome::Exception) + 1;
}
static_assert(EachRowAtItsIndex(), "the outcome table has a row out of the order of Outcome, or lacks one");

}  // namespace

const LogLineText kAlreadyInPlaceLine{.before = "app.asar.update is app.asar itself: its name was removed"};
const LogLineText kLaunchingLine{.before = "Launching ZARVEN_LAUNCHER.exe..."};
const LogLineText kLaunchFailedLine{.before = "Failed to launch launcher: ", .detail = "code"};

namespace {

const PackageLine kPackageLines[] = {
    {"alreadyInPlace", kAlreadyInPlaceLine, "ALREADY_IN_PLACE"},
    {"launching", kLaunchingLine, "LAUNCHER_BOX_OPEN"},
    {"launchFailed", kLaunchFailedLine, "UPDATED_LAUNCHER_NOT_STARTED"},
};

}  // namespace

const OutcomeRow& RowOf(Outcome id) { return kRows[static_cast<std::size_t>(id)]; }

std::span<const OutcomeRow> OutcomeRows() { return kRows; }

std::span<const PackageLine> PackageLines() { return kPackageLines; }
