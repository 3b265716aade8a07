#include "outcome_table.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

constexpr wchar_t kUpdateNotFoundBox[] = L"Файл обновления не найден";
constexpr wchar_t kUpdateDamagedBox[] = L"Файл обновления повреждён";
constexpr wchar_t kNotReplacedBox[] = L"Не удалось заменить app.asar";

// In the order of `Outcome`, which indexes it.
constexpr OutcomeRow kRows[] = {
    {Outcome::Updated, "UPDATED", {"=== Update completed successfully ==="}, nullptr, kSuccess},
    {Outcome::LogNotOpened, nullptr, {}, L"Не удалось открыть лог-файл", kFailure},
    {Outcome::NothingHere, "NOTHING_HERE", {"Error: neither app.asar nor app.asar.update is here, no process stopped!"},
     kUpdateNotFoundBox, kFailure},
    {Outcome::NoUpdate, "NO_UPDATE", {"Error: app.asar.update not found!"}, kUpdateNotFoundBox, kFailure},
    {Outcome::Damaged, "DAMAGED", {"Error: app.asar.update is not a usable archive!"}, kUpdateDamagedBox, kFailure},
    {Outcome::Unreadable, "UNREADABLE", {"Error: app.asar.update cannot be read (error ", "code", ")!"},
     L"Не удалось прочитать файл обновления", kFailure},
    {Outcome::UpdateIsLink, "UPDATE_IS_LINK", {"Error: app.asar.update is a link, not an archive!"}, kUpdateDamagedBox,
     kFailure},
    {Outcome::IntegrityMismatch, "INTEGRITY_MISMATCH",
     {"Error: the launcher would not run app.asar.update (its asar integrity does not match)!"},
     L"Обновление не подходит к этой версии лаунчера", kFailure},
    {Outcome::NotReplaced, "NOT_REPLACED", {"Failed to replace app.asar after multiple attempts"}, kNotReplacedBox,
     kFailure},
    {Outcome::ChangedAfterCheck, "CHANGED_AFTER_CHECK", {"Error: app.asar.update changed after it was checked!"},
     kUpdateDamagedBox, kFailure},
    {Outcome::ReplacedAfterCheck, "REPLACED_AFTER_CHECK", {"Error: app.asar.update was replaced after it was checked!"},
     kUpdateDamagedBox, kFailure},
    {Outcome::RenameNotChecked, "RENAME_NOT_CHECKED", {"Error: app.asar is not the checked update after the rename!"},
     kNotReplacedBox, kFailure},
    {Outcome::Exception, "EXCEPTION", {"Error: the update stopped on an unexpected exception (", "what", ")!"},
     L"Обновление прервано из-за непредвиденной ошибки", kFailure},
};

constexpr bool EachRowAtItsIndex() {
  for (std::size_t index = 0; index < std::size(kRows); ++index) {
    if (static_cast<std::size_t>(kRows[index].id) != index) return false;
  }
  return std::size(kRows) == static_cast<std::size_t>(Outcome::Exception) + 1;
}
static_assert(EachRowAtItsIndex(), "a row of the outcome table is out of the order of Outcome");

}  // namespace

const LogLineText kAlreadyInPlaceLine{"app.asar.update is app.asar itself: its name was removed"};
const LogLineText kLaunchingLine{"Launching ZARVEN_LAUNCHER.exe..."};
const LogLineText kLaunchFailedLine{"Failed to launch launcher: ", "code"};
const LogLineText kIntegrityUncheckedLine{
    "Could not read ZARVEN_LAUNCHER.exe to check the archive's integrity (error ", "code", ")"};

namespace {

const PackageLine kPackageLines[] = {
    {"alreadyInPlace", kAlreadyInPlaceLine, "ALREADY_IN_PLACE"},
    {"launching", kLaunchingLine, "LAUNCHER_BOX_OPEN"},
    {"launchFailed", kLaunchFailedLine, "UPDATED_LAUNCHER_NOT_STARTED"},
    {"integrityUnchecked", kIntegrityUncheckedLine, nullptr},
};

}  // namespace

const OutcomeRow& RowOf(Outcome id) { return kRows[static_cast<std::size_t>(id)]; }

std::span<const OutcomeRow> OutcomeRows() { return kRows; }

std::span<const PackageLine> PackageLines() { return kPackageLines; }
