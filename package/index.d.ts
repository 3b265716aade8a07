// Declarations of index.js, written by hand and checked by the TypeScript
// compiler against test/usage.ts.

/** An environment as process.env holds it (no Node.js types needed). */
export type Environment = Record<string, string | undefined>;

/** The full paths of the programs inside this package. */
export declare const programs: Readonly<{ updater: string; webpass: string }>;

// ---- webpass ----

/** What a run of webpass settled with, when it gave a ticket. */
export interface SteamTicket {
  ok: true;
  /** The user's Steam ID, in decimal. */
  steamId: string;
  /** The ticket as 5120 lowercase hex digits. */
  ticket: string;
  /** webpass's standard-error lines of this run, for a log (usually none). */
  warnings: string[];
}

export interface GetSteamTicketOptions {
  /** The full path of webpass.exe, built from the launcher's own executable. */
  webpassPath: string;
  /** STEAM_APPID for this run; when left out, whatever `env` holds (unset: 480). */
  appId?: number | string;
  /** STEAM_IDENTITY for this run; when left out, whatever `env` holds (unset: "zarven-auth"). */
  identity?: string;
  /** The environment webpass runs in; the launcher's own by default. */
  env?: Environment;
  /** When webpass is ended and the promise rejects with TIMEOUT; 60000 by default. */
  timeoutMs?: number;
}

/** webpass's result codes, then the module's own. */
export type WebpassErrorCode =
  | 'NOT_RUNNING'
  | 'OFFLINE'
  | 'TICKET_ERROR'
  | 'TICKET_TIMEOUT'
  | 'CANNOT_START'
  | 'NO_RESULT'
  | 'TIMEOUT';

export declare class WebpassError extends Error {
  readonly name: 'WebpassError';
  /** A result code; a code that a later webpass adds arrives as it is. */
  readonly code: WebpassErrorCode | (string & {});
  /**
   * The program's exit status when it ended by itself: 0 with a result line
   * (Steam's codes), `WebpassExitCode.DLL_NOT_FOUND` (or its signed form) from
   * a Windows parent, 53 from a Linux parent under Wine, 101, ...; null when it
   * never started (CANNOT_START) or was ended (TIMEOUT).
   */
  readonly exitCode: number | null;
  readonly signal: string | null;
  /** webpass's standard error, for people reading logs. */
  readonly stderr: string;
}

/**
 * webpass's exit status when the loader found no steam_api64.dll (0xC0000135):
 * unsigned as Node on Windows gives it, and signed as cmd prints it.
 */
export declare const WebpassExitCode: Readonly<{ DLL_NOT_FOUND: 3221225781; DLL_NOT_FOUND_SIGNED: -1073741515 }>;

/** Settles once webpass has ended; never throws. Rejects with a WebpassError. */
export declare function getSteamTicket(options: GetSteamTicketOptions): Promise<SteamTicket>;

// ---- updater ----

/** Each outcome of the guide's table, and one of a run not yet over. */
export declare const Outcome: Readonly<{
  UPDATED: 'UPDATED';
  UPDATED_LAUNCHER_NOT_STARTED: 'UPDATED_LAUNCHER_NOT_STARTED';
  ALREADY_IN_PLACE: 'ALREADY_IN_PLACE';
  LAUNCHER_BOX_OPEN: 'LAUNCHER_BOX_OPEN';
  NO_UPDATE: 'NO_UPDATE';
  NOTHING_HERE: 'NOTHING_HERE';
  CANNOT_LEAVE_JOB: 'CANNOT_LEAVE_JOB';
  DAMAGED: 'DAMAGED';
  CHANGED_AFTER_CHECK: 'CHANGED_AFTER_CHECK';
  REPLACED_AFTER_CHECK: 'REPLACED_AFTER_CHECK';
  UPDATE_IS_LINK: 'UPDATE_IS_LINK';
  INTEGRITY_MISMATCH: 'INTEGRITY_MISMATCH';
  UNREADABLE: 'UNREADABLE';
  LAUNCHER_UNREADABLE: 'LAUNCHER_UNREADABLE';
  LAUNCHER_REPLACED: 'LAUNCHER_REPLACED';
  NOT_REPLACED: 'NOT_REPLACED';
  RENAME_NOT_CHECKED: 'RENAME_NOT_CHECKED';
  EXCEPTION: 'EXCEPTION';
}>;
export type Outcome = (typeof Outcome)[keyof typeof Outcome];

/** Where the update happens: the install folder, or its resources folder itself. */
export type UpdateFolder =
  | { installFolder: string; resourcesFolder?: undefined }
  | { resourcesFolder: string; installFolder?: undefined };

export type StartUpdaterOptions = UpdateFolder & {
  /** resources\updater.exe by default. */
  updaterPath?: string;
  /** The environment of the updater and of the launcher it starts again; the launcher's own by default. */
  env?: Environment;
  /** How long to wait for the updater to be started; 10000 by default. */
  timeoutMs?: number;
};

export type ReadUpdateOutcomeOptions = UpdateFolder & {
  /**
   * Date.now() as noted when the updater was started. Given, no updater.log 5 s
   * after it rejects with NO_OUTCOME at once (`neverRan`), and a log written
   * since then in the install folder, above resources, is read.
   */
  startedAt?: number;
  /** How long to wait for a whole log; 30000 by default. */
  timeoutMs?: number;
  /** How often to look at the log meanwhile; 250 by default. */
  pollMs?: number;
};

export interface UpdateResult {
  outcome: Outcome;
  /** The system error code with which the shell did not start the launcher, else null. */
  launcherStartError: number | null;
  /** The system error code the outcome's line gives (UNREADABLE, LAUNCHER_UNREADABLE, CANNOT_LEAVE_JOB), else null. */
  systemError: number | null;
  /** The log's lines, for a report. */
  lines: string[];
}

export type UpdaterErrorCode = 'CANNOT_START' | 'ALREADY_RUNNING' | 'NO_OUTCOME';

export declare class UpdaterError extends Error {
  readonly name: 'UpdaterError';
  readonly code: UpdaterErrorCode;
  /** The log's lines so far. */
  readonly lines: string[];
  /** NO_OUTCOME with no log at all, 5 s or more after `startedAt`: the updater never ran. */
  readonly neverRan: boolean;
}

/** Starts the updater detached; resolves with its process id; rejects with CANNOT_START or ALREADY_RUNNING. */
export declare function startUpdater(options: StartUpdaterOptions): Promise<{ pid: number }>;

/** Reads the last run's outcome; rejects with NO_OUTCOME. */
export declare function readUpdateOutcome(options: ReadUpdateOutcomeOptions): Promise<UpdateResult>;
