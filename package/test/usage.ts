// Compiled, never run: a launcher's uses of the declarations, and misuses
// that the compiler must refuse (each @ts-expect-error fails the check when
// its line compiles).
import {
  Outcome, UpdaterError, WebpassError, WebpassExitCode, getSteamTicket, programs, readUpdateOutcome, startUpdater,
} from 'zarven-tools';
import type { UpdateResult } from 'zarven-tools';

async function launcherStart(installFolder: string): Promise<string> {
  const ticket = await getSteamTicket({ webpassPath: programs.webpass, appId: 480, env: { STEAM_IDENTITY: 'x' } });
  const hex: string = ticket.ticket;
  await startUpdater({ installFolder, env: { STAND_IN_LAUNCHER_ARGS: '--children 0' }, timeoutMs: 5000 });
  const startedAt = Date.now();
  const result: UpdateResult = await readUpdateOutcome({ installFolder, startedAt, timeoutMs: 1000 });
  switch (result.outcome) {
    case Outcome.UPDATED:
    case Outcome.ALREADY_IN_PLACE:
      return hex;
    case Outcome.UPDATED_LAUNCHER_NOT_STARTED:
      return String(result.launcherStartError);
    case Outcome.UNREADABLE:
      return String(result.systemError);
    default:
      return result.outcome;
  }
}

function report(error: unknown): string {
  if (error instanceof UpdaterError) return `${error.code} ${error.lines.length} ${error.neverRan ? 'never ran' : ''}`;
  if (error instanceof WebpassError) {
    const { DLL_NOT_FOUND, DLL_NOT_FOUND_SIGNED } = WebpassExitCode;
    const missingDll = error.exitCode === DLL_NOT_FOUND || error.exitCode === DLL_NOT_FOUND_SIGNED;
    return `${error.code} ${error.exitCode ?? ''} ${missingDll} ${error.stderr}`;
  }
  return String(error);
}

async function misuses(): Promise<void> {
  // @ts-expect-error: no folder given
  await startUpdater({ env: {} });
  // @ts-expect-error: both folders given
  await readUpdateOutcome({ installFolder: 'a', resourcesFolder: 'b' });
  // @ts-expect-error: webpassPath is needed
  await getSteamTicket({ appId: 480 });
  const result = await readUpdateOutcome({ resourcesFolder: 'r' });
  // @ts-expect-error: not an outcome
  if (result.outcome === 'UPDATE_APPLIED') return;
  // @ts-expect-error: the outcome names cannot be changed
  Outcome.UPDATED = 'NO_UPDATE';
  // @ts-expect-error: a time is a number, as Date.now() gives it
  await readUpdateOutcome({ installFolder: 'a', startedAt: new Date() });
}

export { launcherStart, report, misuses };
