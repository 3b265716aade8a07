// Applies a downloaded app.asar with updater.exe, and after the restart reads
// what became of it. Node's own modules only.
//
// Before the update (app.asar.update fully written beside app.asar):
//   // note in the launcher's settings that an update was started, and when
//   const startedAt = Date.now();
//   await startUpdater({ installFolder });
//   // quit: the updater stops every launcher process anyway
// At the next start, when the note is there:
//   const { outcome } = await readUpdateOutcome({ installFolder, startedAt });
//   // clear the note; act on the outcome (the guide's table)
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

// The updater's outcome table, as its build prints it.
const table = require('./outcomes.json');

const LOG = 'updater.log';
const UPDATE = 'app.asar.update';
// The updater opens its log first thing: none this long after its start is
// an updater that never ran.
const NEVER_RAN_AFTER_MS = 5000;
// A file system's clock may lag the system's (FAT keeps 2 s steps).
const FILE_TIME_SLACK_MS = 2000;

// A line of the table: its text, or its detail's name and the text before
// and after the detail (written "<code>" in the table, as in the guide).
function lineOf({ line, detail }) {
  if (detail === null) return { text: line };
  const [before, after] = line.split(`<${detail}>`);
  return { detail, before, after };
}

// The system code that `line` gives when it is the table's line `known`; else null.
function codeOf(line, { before, after }) {
  const fits = line.length >= before.length + after.length && line.startsWith(before) && line.endsWith(after);
  const detail = fits ? line.slice(before.length, line.length - after.length) : '';
  return /^\d+$/.test(detail) ? Number(detail) : null;
}

// The last line the updater writes for each outcome. A line that a code or a
// reason follows is matched by its start, up to the parenthesis that holds
// the detail.
const FINAL_LINES = table.outcomes.filter((row) => row.name !== null).map((row) => {
  const known = lineOf(row);
  if (known.detail === undefined) return { outcome: row.name, line: known.text };
  const held = known.before.lastIndexOf(' (');
  return { outcome: row.name, prefix: held < 0 ? known.before : known.before.slice(0, held),
           code: known.detail === 'code' ? known : null };
});

// One name for each outcome the guide's table documents: the updater's, and
// those read from a line before the last.
const Outcome = Object.freeze(Object.fromEntries(
  [...FINAL_LINES.map((final) => final.outcome), ...Object.values(table.lines).map((line) => line.outcome)]
    .filter((name) => name !== null).map((name) => [name, name])));

const ALREADY_IN_PLACE_LINE = lineOf(table.lines.alreadyInPlace).text;
const LAUNCHING_LINE = lineOf(table.lines.launching).text;
const LAUNCH_FAILED = lineOf(table.lines.launchFailed);

class UpdaterError extends Error {
  constructor(code, message, lines = [], { neverRan = false } = {}) {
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
    // NO_OUTCOME with no log at all, long enough after `startedAt`: the
    // updater never ran (not just "still running").
    this.neverRan = neverRan;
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
      const why = `cannot remove the last updater.log in ${resources}: ${error.message}`;
      reject(error.code === 'EBUSY' ? new UpdaterError('ALREADY_RUNNING', why) : new UpdaterError('CANNOT_START', why));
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
//   { outcome, launcherStartError, systemError, lines }
// outcome: one of Outcome;
// launcherStartError: the system error code of a launcher that did not start
//   again (null when it started);
// systemError: the code an outcome's line gives (UNREADABLE, LAUNCHER_UNREADABLE, CANNOT_LEAVE_JOB), else null;
// Waits, up to timeoutMs, while the log is locked (the updater still runs)
// or not yet there or not yet finished. Then a run that replaced the archive
// and still waits on the shell's box about the launcher is LAUNCHER_BOX_OPEN;
// anything else rejects with NO_OUTCOME.
//
// startedAt: Date.now() as the launcher noted it when it started the updater.
//   Given, no log at all 5 s after it rejects with NO_OUTCOME at once
//   (neverRan), and a log written since then in the install folder (an
//   updater started there, not in resources) is read: NOTHING_HERE.
async function readUpdateOutcome({ resourcesFolder, installFolder, startedAt, timeoutMs = 30000, pollMs = 250 } = {}) {
  const resources = resourcesOf({ resourcesFolder, installFolder });
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const logPath = logOf(resources, startedAt);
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
      if (!locked && startedAt !== undefined && Date.now() - startedAt >= NEVER_RAN_AFTER_MS) {
        throw new UpdaterError('NO_OUTCOME', `the updater never ran: no ${logPath} ${Date.now() - startedAt} ms ` +
          'after its start', [], { neverRan: true });
      }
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

// This run's log: in the resources folder, else one written since the start
// in the install folder above it.
function logOf(resources, startedAt) {
  const own = path.join(resources, LOG);
  if (startedAt === undefined || fs.existsSync(own)) return own;
  const above = path.join(path.dirname(resources), LOG);
  try {
    if (fs.statSync(above).mtimeMs >= startedAt - FILE_TIME_SLACK_MS) return above;
  } catch (error) {
    if (error.code !== 'ENOENT') throw error;
  }
  return own;
}

// The codes the lines so far give, with no outcome yet.
function details(lines) {
  let launcherStartError = null;
  for (const line of lines) launcherStartError = codeOf(line, LAUNCH_FAILED) ?? launcherStartError;
  return { outcome: null, launcherStartError, systemError: null, lines };
}

function outcomeOf(lines) {
  for (const [index, line] of lines.entries()) {
    const known = FINAL_LINES.find((o) => (o.line ? line === o.line : line.startsWith(o.prefix)));
    if (!known) continue;
    const result = details(lines.slice(0, index + 1));
    result.lines = lines;
    if (known.code) result.systemError = codeOf(line, known.code);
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
