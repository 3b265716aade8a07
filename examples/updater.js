// A launcher's update steps with the zarven-tools package (README: "Applying
// an update"): start the updater for a download just finished, and at the
// next start act on what became of it, with at most one retry per download.
'use strict';

const fs = require('fs');
const path = require('path');
const { Outcome, startUpdater, readUpdateOutcome } = require('zarven-tools');

// settings: the launcher's own stored settings, with get/set/delete.
// quit: ends the launcher (app.quit() in Electron).
// try: 2 for the retry of the same download.
//
// The note goes first: the updater stops the launcher, and an outcome that no
// note asks for is never read. A start that failed leaves no note.
async function applyDownloadedUpdate({ installFolder, settings, quit, try: attempt = 1 }) {
  settings.set('update', { startedAt: Date.now(), try: attempt });
  try {
    await startUpdater({ installFolder });
  } catch (error) {
    settings.delete('update');
    throw error;
  }
  quit();
}

// What the launcher does next, for each outcome: 'none', 'download-again',
// 'retry-once' (the README's "Retry once": this start starts the updater
// again for the same download, once), 'repair-install' or 'tell-user'.
const NEXT_STEP = {
  [Outcome.UPDATED]: 'none',
  [Outcome.UPDATED_LAUNCHER_NOT_STARTED]: 'none',
  [Outcome.ALREADY_IN_PLACE]: 'none',
  [Outcome.LAUNCHER_BOX_OPEN]: 'none',
  [Outcome.NO_UPDATE]: 'download-again',
  [Outcome.NOTHING_HERE]: 'repair-install',
  // Started through the package, detached, it leaves any job: a second try does.
  [Outcome.CANNOT_LEAVE_JOB]: 'retry-once',
  [Outcome.DAMAGED]: 'download-again',
  [Outcome.CHANGED_AFTER_CHECK]: 'download-again',
  [Outcome.REPLACED_AFTER_CHECK]: 'download-again',
  [Outcome.UPDATE_IS_LINK]: 'download-again',
  [Outcome.INTEGRITY_MISMATCH]: 'tell-user',
  [Outcome.UNREADABLE]: 'retry-once',
  [Outcome.LAUNCHER_UNREADABLE]: 'retry-once',
  [Outcome.LAUNCHER_REPLACED]: 'tell-user',
  [Outcome.NOT_REPLACED]: 'retry-once',
  [Outcome.RENAME_NOT_CHECKED]: 'repair-install',
  [Outcome.EXCEPTION]: 'retry-once',
};

// At the start after an update was started: { outcome, step, result }, or
// null when none was. The note is cleared whatever happens, so that a
// failure is acted on once, never in a loop. 'retry-once' is done here: the
// first time the updater is started again (and the launcher quits); the
// second time, or when it cannot start, the download is deleted and the
// step is 'tell-user'.
async function afterUpdate({ installFolder, settings, log, quit }) {
  const note = settings.get('update');
  if (!note) return null;
  settings.delete('update');
  let next;
  try {
    const result = await readUpdateOutcome({ installFolder, startedAt: note.startedAt });
    if (result.launcherStartError !== null) log(`the updater could not start the launcher: error ${result.launcherStartError}`);
    next = { outcome: result.outcome, step: NEXT_STEP[result.outcome] || 'tell-user', result };
  } catch (error) {
    log(`no outcome of the update: ${error.message}`);
    next = { outcome: error.code, step: 'retry-once', result: null };
  }
  if (next.step !== 'retry-once') return next;
  if (note.try < 2) {
    try {
      await applyDownloadedUpdate({ installFolder, settings, quit, try: 2 });
      return next;
    } catch (error) {
      log(`the updater could not be started again: ${error.message}`);
    }
  }
  fs.rmSync(path.join(installFolder, 'resources', 'app.asar.update'), { force: true });
  return { ...next, step: 'tell-user' };
}

module.exports = { applyDownloadedUpdate, afterUpdate, NEXT_STEP };
