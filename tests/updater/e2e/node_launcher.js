// A launcher's main process on Node.js, as ZARVEN_LAUNCHER.exe: loaded
// through NODE_OPTIONS --require, so that it runs in the first launcher
// (`ZARVEN_LAUNCHER.exe -e 0 WAY`) and in the one the updater starts again
// without arguments. The first starts resources\updater.exe in one WAY and
// waits to be ended; the second records its process id and exits. Node's own
// standard output may be no Linux pipe under Wine: results go to files.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.dirname(process.execPath);
const resources = path.join(root, 'resources');
const updater = path.join(resources, 'updater.exe');
const way = process.argv[1];

if (way === undefined) {
  // The mark of the updater's copy, inherited, would keep the next updater
  // from leaving the launcher's job.
  if (process.env.ZARVEN_UPDATER_COPY !== undefined) fs.writeFileSync(path.join(root, 'launcher.copy-mark'), '');
  fs.appendFileSync(path.join(root, 'launcher.pids'), `${process.pid}\n`);
  process.exit(0);
}

const ignore = () => {};
const ways = {
  spawn: () => childProcess.spawn(updater, [], { cwd: resources, stdio: 'ignore' }),
  'spawn-hidden': () => childProcess.spawn(updater, [], { cwd: resources, stdio: 'ignore', windowsHide: true }),
  'spawn-pipes': () => childProcess.spawn(updater, [], { cwd: resources }),
  'exec-file': () => childProcess.execFile(updater, [], { cwd: resources }, ignore),
  exec: () => childProcess.exec(`"${updater}"`, { cwd: resources }, ignore),
  'exec-hidden': () => childProcess.exec(`"${updater}"`, { cwd: resources, windowsHide: true }, ignore),
  'shell-hidden': () =>
    childProcess.spawn(`"${updater}"`, [], { cwd: resources, shell: true, windowsHide: true, stdio: 'ignore' }),
  detached: () => childProcess.spawn(updater, [], { cwd: resources, detached: true, stdio: 'ignore' }).unref(),
};
if (!(way in ways)) {
  fs.writeFileSync(path.join(root, 'launcher.error'), `no way ${way}\n`);
  process.exit(2);
}
ways[way]();
// Alive until the updater ends it, as a launcher is.
setInterval(ignore, 60_000);
