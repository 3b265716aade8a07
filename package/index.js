// updater.exe and webpass.exe, driven from a launcher written in Node.js or
// Electron. The programs themselves are in this folder; where they must be
// installed is in the guide for launcher authors (docs/launcher-guide.md).
'use strict';

const path = require('path');
const { getSteamTicket, WebpassError, WebpassExitCode } = require('./webpass');
const { Outcome, startUpdater, readUpdateOutcome, UpdaterError } = require('./updater');

// The programs as this package holds them, for a build step that copies them
// into the launcher's install folder.
const programs = Object.freeze({
  updater: path.join(__dirname, 'updater.exe'),
  webpass: path.join(__dirname, 'webpass.exe'),
});

module.exports = {
  getSteamTicket, WebpassError, WebpassExitCode, Outcome, startUpdater, readUpdateOutcome, UpdaterError, programs,
};
