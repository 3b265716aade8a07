// Applies a downloaded app.asar with updater.exe, and after the restart reads
// what became of it, for a launcher written in Node.js or Electron. Node's
// own modules only; no npm package.
//
// Before the update (app.asar.update fully written beside app.asar):
//   await startUpdater({ updaterPath, resourcesFolder });
//   // remember that an update was started (in the launcher's settings), then
//   // quit: the updater stops every launcher process anyway
// At the next start, when an update was started:
//   const { outcome } = await readUpdateOutcome({ resourcesFolder });
//   // forget that an update was started; act on the outcome (README's table)
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const LOG = 'updater.log';

// The last line the updater writes for each outcome. An unreadable update's
// line may carry the system's error code after these words, hence a prefix.
const OUTCOMES = [
  { outcome: 'UPDATED', line: '=== Update completed successfully ===' },
  { outcome: 'NO_UPDATE', line: 'Error: app.asar.update not found!' },
  { outcome: 'DAMAGED', line: 'Error: app.asar.update is not a usable archive!' },
  { outcome: 'UNREADABLE', prefix: 'Error: app.asar.update cannot be read' },
  { outcome: 'NOT_REPLACED', line: 'Failed to replace app.asar after multiple attempts' },
  { outcome: 'NO_UPDATE', line: 'Error: neither app.asar nor app.asar.update is here, no process stopped!' },
  { outcome: 'DAMAGED', line: 'Error: app.asar.update changed after it was checked!' },
  { outcome: 'NOT_REPLACED', prefix: 'Error: the update stopped on an unexpected exception' },
  { outcome: 'DAMAGED', line: 'Error: app.asar.update is a link, not an archive!' },
  { outcome: 'DAMAGED', line: 'Error: app.asar.update was replaced after it was checked!' },
  { outcome: 'NOT_REPLACED', line: 'Error: app.asar is not the checked update after the rename!' },
];
const LAUNCH_FAILED = /^Failed to launch launcher: (\d+)$/;
const SYSTEM_ERROR = /\(error (\d+)\)/;

class UpdaterError extends Error {
  constructor(code, message, lines = []) {
    super(message);
    this.name = 'UpdaterError';
    // CANNOT_START: updater.exe could not be started, or the last log could
    //   not be removed (a folder the user may not write to).
    // ALREADY_RUNNING: an updater still holds updater.log.
    // NO_OUTCOME: no finished log within the time allowed (the updater did
    //   not run, still runs, or was ended before it finished).
    this.code = code;
    this.lines = lines;  // the log's lines so far, for a report
  }
}

// Starts updater.exe detached, in resourcesFolder (the folder of app.asar and
// app.asar.update), with no console and no standard streams, so that it
// outlives the launcher it is about to stop. Resolves once it has started.
// The previous run's log is removed first: whatever log is found later is
// this run's.
function startUpdater({ updaterPath, resourcesFolder } = {}) {
  return new Promise((resolve, reject) => {
    try {
      fs.rmSync(path.join(resourcesFolder, LOG), { force: true });
    } catch (error) {
      // Windows refuses to remove a file that is open (EBUSY): an updater
      // holds its log for as long as it runs.
      const code = error.code === 'EBUSY' ? 'ALREADY_RUNNING' : 'CANNOT_START';
      reject(new UpdaterError(code, `cannot remove the last updater.log in ${resourcesFolder}: ${error.message}`));
      return;
    }
    let child;
    try {
      child = spawn(updaterPath, [], { cwd: resourcesFolder, detached: true, stdio: 'ignore' });
    } catch (error) {
      reject(new UpdaterError('CANNOT_START', `cannot start ${updaterPath}: ${error.message}`));
      return;
    }
    child.once('error', (error) => reject(new UpdaterError('CANNOT_START', `cannot start ${updaterPath}: ${error.message}`)));
    child.once('spawn', () => {
      child.unref();
      resolve();
    });
  });
}

// Resolves with what the last run made of the update, once its log is whole:
//   { outcome, launcherStartError, systemError, lines }
// outcome: UPDATED, NO_UPDATE, DAMAGED, UNREADABLE or NOT_REPLACED;
// launcherStartError: the system error code of a launcher that did not start
//   again (null when it started); systemError: the code of an unreadable
//   update, when the log gives one.
// Waits, up to timeoutMs, while the log is locked (the updater still runs)
// or not yet there or not yet finished; then rejects with NO_OUTCOME.
async function readUpdateOutcome({ resourcesFolder, timeoutMs = 30000, pollMs = 250 } = {}) {
  const logPath = path.join(resourcesFolder, LOG);
  const deadline = Date.now() + timeoutMs;
  let lines = [];
  let why = 'there is no updater.log';
  for (;;) {
    try {
      lines = fs.readFileSync(logPath, 'utf8').split(/\r?\n/).filter((line) => line !== '');
      const found = outcomeOf(lines);
      if (found) return found;
      why = 'updater.log has no outcome yet';
    } catch (error) {
      // ENOENT: not written yet. EBUSY, EPERM, EACCES: locked by the updater.
      if (!['ENOENT', 'EBUSY', 'EPERM', 'EACCES'].includes(error.code)) throw error;
      why = error.code === 'ENOENT' ? 'there is no updater.log' : 'updater.log is still locked';
    }
    if (Date.now() >= deadline) {
      throw new UpdaterError('NO_OUTCOME', `no outcome of the update after ${timeoutMs} ms: ${why}`, lines);
    }
    await new Promise((wake) => setTimeout(wake, pollMs));
  }
}

function outcomeOf(lines) {
  let launcherStartError = null;
  for (const line of lines) {
    const launch = LAUNCH_FAILED.exec(line);
    if (launch) launcherStartError = Number(launch[1]);
    const known = OUTCOMES.find((o) => (o.line ? line === o.line : line.startsWith(o.prefix)));
    if (known) {
      const code = SYSTEM_ERROR.exec(line);
      return { outcome: known.outcome, launcherStartError, systemError: code ? Number(code[1]) : null, lines };
    }
  }
  return null;
}

module.exports = { startUpdater, readUpdateOutcome, UpdaterError };
