// Applies a downloaded app.asar with updater.exe, and after the restart reads
// what became of it. Node's own modules only.
//
// Before the update (app.asar.update fully written beside app.asar):
//   await startUpdater({ installFolder });
//   // remember that an update was started (in the launcher's settings), then
//   // quit: the updater stops every launcher process anyway
// At the next start, when an update was started:
//   const { outcome } = await readUpdateOutcome({ installFolder });
//   // forget that an update was started; act on the outcome (README's table)
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const LOG = 'updater.log';
const UPDATE = 'app.asar.update';

// One name for each outcome the README's table documents.
const Outcome = Object.freeze({
  UPDATED: 'UPDATED',
  UPDATED_LAUNCHER_NOT_STARTED: 'UPDATED_LAUNCHER_NOT_STARTED',
  ALREADY_IN_PLACE: 'ALREADY_IN_PLACE',
  LAUNCHER_BOX_OPEN: 'LAUNCHER_BOX_OPEN',
  NO_UPDATE: 'NO_UPDATE',
  NOTHING_HERE: 'NOTHING_HERE',
  DAMAGED: 'DAMAGED',
  CHANGED_AFTER_CHECK: 'CHANGED_AFTER_CHECK',
  REPLACED_AFTER_CHECK: 'REPLACED_AFTER_CHECK',
  UPDATE_IS_LINK: 'UPDATE_IS_LINK',
  INTEGRITY_MISMATCH: 'INTEGRITY_MISMATCH',
  UNREADABLE: 'UNREADABLE',
  LAUNCHER_UNREADABLE: 'LAUNCHER_UNREADABLE',
  LAUNCHER_REPLACED: 'LAUNCHER_REPLACED',
  NOT_REPLACED: 'NOT_REPLACED',
  RENAME_NOT_CHECKED: 'RENAME_NOT_CHECKED',
  EXCEPTION: 'EXCEPTION',
});

// The last line the updater writes for each outcome. Lines that a code or a
// reason follows are matched by their start.
const FINAL_LINES = [
  { outcome: Outcome.UPDATED, line: '=== Update completed successfully ===' },
  { outcome: Outcome.NO_UPDATE, line: 'Error: app.asar.update not found!' },
  { outcome: Outcome.NOTHING_HERE, line: 'Error: neither app.asar nor app.asar.update is here, no process stopped!' },
  { outcome: Outcome.DAMAGED, line: 'Error: app.asar.update is not a usable archive!' },
  { outcome: Outcome.CHANGED_AFTER_CHECK, line: 'Error: app.asar.update changed after it was checked!' },
  { outcome: Outcome.REPLACED_AFTER_CHECK, line: 'Error: app.asar.update was replaced after it was checked!' },
  { outcome: Outcome.UPDATE_IS_LINK, line: 'Error: app.asar.update is a link, not an archive!' },
  { outcome: Outcome.INTEGRITY_MISMATCH,
    line: 'Error: the launcher would not run app.asar.update (its asar integrity does not match)!' },
  { outcome: Outcome.UNREADABLE, prefix: 'Error: app.asar.update cannot be read' },
  { outcome: Outcome.LAUNCHER_UNREADABLE, prefix: 'Error: ZARVEN_LAUNCHER.exe cannot be read to check the update' },
  { outcome: Outcome.LAUNCHER_REPLACED,
    line: 'Error: ZARVEN_LAUNCHER.exe was replaced after it was checked, it is not started!' },
  { outcome: Outcome.NOT_REPLACED, line: 'Failed to replace app.asar after multiple attempts' },
  { outcome: Outcome.RENAME_NOT_CHECKED, line: 'Error: app.asar is not the checked update after the rename!' },
  { outcome: Outcome.EXCEPTION, prefix: 'Error: the update stopped on an unexpected exception' },
];
const ALREADY_IN_PLACE_LINE = 'app.asar.update is app.asar itself: its name was removed';
const LAUNCHING_LINE = 'Launching ZARVEN_LAUNCHER.exe...';
const LAUNCH_FAILED = /^Failed to launch launcher: (\d+)$/;
const INTEGRITY_UNCHECKED = /^Could not read ZARVEN_LAUNCHER\.exe to check the archive's integrity \(error (\d+)\)$/;
const SYSTEM_ERROR = /\(error (\d+)\)/;

class UpdaterError extends Error {
  constructor(code, message, lines = []) {
    super(message);
    this.name = 'UpdaterError';
    // CANNOT_START: updater.exe could not be started, or the last log could
    //   not be removed (a folder the user may not write to).
    // ALREADY_RUNNING: an updater still holds updater.log.
    // NO_OUTCOME: no finished log within the time allowed (the updater did
    //   not run, could not open its log, still runs before the archive was
    //   replaced, or was ended before it finished).
    this.code = code;
    this.lines = lines;  // the log's lines so far, for a report
  }
}

// The folder of app.asar: given, or `resources` in the install folder (the
// folder of ZARVEN_LAUNCHER.exe).
function resourcesOf({ resourcesFolder, installFolder }) {
  if (resourcesFolder) return resourcesFolder;
  if (installFolder) return path.join(installFolder, 'resources');
  throw new TypeError('give installFolder or resourcesFolder');
}

// Starts updater.exe detached, in the resources folder, with no console and no
// standard streams, so that it outlives the launcher it is about to stop.
// Resolves with { pid } once it has started; rejects with CANNOT_START when it has not
// started within timeoutMs. The previous run's log is removed first: whatever
// log is found later is this run's.
//
// updaterPath: resources\updater.exe unless given.
// env: the environment the updater runs in, and so the relaunched launcher;
//   the launcher's own by default.
function startUpdater({ updaterPath, resourcesFolder, installFolder, env = process.env, timeoutMs = 10000 } = {}) {
  return new Promise((resolve, reject) => {
    let resources;
    let program;
    try {
      resources = resourcesOf({ resourcesFolder, installFolder });
      program = updaterPath || path.join(resources, 'updater.exe');
      fs.rmSync(path.join(resources, LOG), { force: true });
    } catch (error) {
      // Windows refuses to remove a file that is open (EBUSY): an updater
      // holds its log for as long as it runs.
      const code = error.code === 'EBUSY' ? 'ALREADY_RUNNING' : 'CANNOT_START';
      reject(new UpdaterError(code, `cannot remove the last updater.log in ${resources}: ${error.message}`));
      return;
    }
    const cannotStart = (why) => new UpdaterError('CANNOT_START', `cannot start ${program}: ${why}`);
    let child;
    try {
      child = spawn(program, [], { cwd: resources, env, detached: true, stdio: 'ignore', windowsHide: true });
    } catch (error) {
      reject(cannotStart(error.message));
      return;
    }
    const timer = setTimeout(() => reject(cannotStart(`not started within ${timeoutMs} ms`)), timeoutMs);
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(cannotStart(error.message));
    });
    child.once('spawn', () => {
      clearTimeout(timer);
      child.unref();
      resolve({ pid: child.pid });
    });
  });
}

// Resolves with what the last run made of the update, once its log is whole:
//   { outcome, launcherStartError, systemError, integrityCheckError, lines }
// outcome: one of Outcome;
// launcherStartError: the system error code of a launcher that did not start
//   again (null when it started);
// systemError: the code an outcome's line gives (UNREADABLE, LAUNCHER_UNREADABLE), else null;
// integrityCheckError: the code with which ZARVEN_LAUNCHER.exe could not be
//   read to check the archive's integrity (the run went on), else null.
// Waits, up to timeoutMs, while the log is locked (the updater still runs)
// or not yet there or not yet finished. Then a run that replaced the archive
// and still waits on the shell's box about the launcher is LAUNCHER_BOX_OPEN;
// anything else rejects with NO_OUTCOME.
async function readUpdateOutcome({ resourcesFolder, installFolder, timeoutMs = 30000, pollMs = 250 } = {}) {
  const resources = resourcesOf({ resourcesFolder, installFolder });
  const logPath = path.join(resources, LOG);
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let lines = [];
    let why;
    let locked = false;
    try {
      lines = fs.readFileSync(logPath, 'utf8').split(/\r?\n/).filter((line) => line !== '');
      const found = outcomeOf(lines);
      if (found) return found;
      why = 'updater.log has no outcome yet';
    } catch (error) {
      // ENOENT: not written yet. EBUSY, EPERM, EACCES: locked by the updater.
      if (!['ENOENT', 'EBUSY', 'EPERM', 'EACCES'].includes(error.code)) throw error;
      locked = error.code !== 'ENOENT';
      why = locked ? 'updater.log is still locked' : 'there is no updater.log';
    }
    if (Date.now() >= deadline) {
      // Windows keeps the log locked while the box is open: there, the update
      // gone from its name shows that the archive was replaced.
      const launching = lines.includes(LAUNCHING_LINE) || (locked && !fs.existsSync(path.join(resources, UPDATE)));
      if (launching) return { ...details(lines), outcome: Outcome.LAUNCHER_BOX_OPEN };
      throw new UpdaterError('NO_OUTCOME', `no outcome of the update after ${timeoutMs} ms: ${why}`, lines);
    }
    await new Promise((wake) => setTimeout(wake, pollMs));
  }
}

// The codes the lines so far give, with no outcome yet.
function details(lines) {
  let launcherStartError = null;
  let integrityCheckError = null;
  for (const line of lines) {
    const launch = LAUNCH_FAILED.exec(line);
    if (launch) launcherStartError = Number(launch[1]);
    const unchecked = INTEGRITY_UNCHECKED.exec(line);
    if (unchecked) integrityCheckError = Number(unchecked[1]);
  }
  return { outcome: null, launcherStartError, systemError: null, integrityCheckError, lines };
}

function outcomeOf(lines) {
  for (const [index, line] of lines.entries()) {
    const known = FINAL_LINES.find((o) => (o.line ? line === o.line : line.startsWith(o.prefix)));
    if (!known) continue;
    const result = details(lines.slice(0, index + 1));
    result.lines = lines;
    const code = SYSTEM_ERROR.exec(line);
    if (code) result.systemError = Number(code[1]);
    result.outcome = known.outcome;
    if (known.outcome === Outcome.UPDATED) {
      if (lines.includes(ALREADY_IN_PLACE_LINE)) result.outcome = Outcome.ALREADY_IN_PLACE;
      else if (result.launcherStartError !== null) result.outcome = Outcome.UPDATED_LAUNCHER_NOT_STARTED;
    }
    return result;
  }
  return null;
}

module.exports = { Outcome, startUpdater, readUpdateOutcome, UpdaterError };
