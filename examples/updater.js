// A launcher's update steps with the zarven-tools package (README: "Applying
// an update"): start the updater for a download just finished, and at the
// next start act on what became of it.
'use strict';

const { Outcome, startUpdater, readUpdateOutcome } = require('zarven-tools');

// settings: the launcher's own stored settings, with get/set/delete.
// quit: ends the launcher (app.quit() in Electron).
async function applyDownloadedUpdate({ installFolder, settings, quit }) {
  await startUpdater({ installFolder });
  settings.set('updateStarted', true);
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
  [Outcome.DAMAGED]: 'download-again',
  [Outcome.CHANGED_AFTER_CHECK]: 'download-again',
  [Outcome.REPLACED_AFTER_CHECK]: 'download-again',
  [Outcome.UPDATE_IS_LINK]: 'download-again',
  [Outcome.INTEGRITY_MISMATCH]: 'tell-user',
  [Outcome.UNREADABLE]: 'retry-once',
  [Outcome.LAUNCHER_UNREADABLE]: 'retry-once',
  [Outcome.LAUNCHER_REPLACED]: 'tell-user',
  [Outcome.NOT_REPLACED]: 'retry-once',
  [Outcome.RENAME_NOT_CHECKED]: 'retry-once',
  [Outcome.EXCEPTION]: 'retry-once',
};

// At the start after an update was started: { outcome, step, result }, or
// null when none was. The note is cleared whatever happens, so that a
// failure is acted on once, never in a loop.
async function afterUpdate({ installFolder, settings, log }) {
  if (!settings.get('updateStarted')) return null;
  settings.delete('updateStarted');
  try {
    const result = await readUpdateOutcome({ installFolder });
    if (result.launcherStartError !== null) log(`the updater could not start the launcher: error ${result.launcherStartError}`);
    if (result.integrityCheckError !== null) log(`the updater could not read the launcher: error ${result.integrityCheckError}`);
    return { outcome: result.outcome, step: NEXT_STEP[result.outcome] || 'tell-user', result };
  } catch (error) {
    log(`no outcome of the update: ${error.message}`);
    return { outcome: error.code, step: 'retry-once', result: null };
  }
}

module.exports = { applyDownloadedUpdate, afterUpdate, NEXT_STEP };
