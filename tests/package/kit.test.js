// The test kit's statements in its README, checked as a launcher team would
// meet them: the trace's format, the file holder's statuses, under-wine.sh
// finding Wine by itself, and the exit status of a stopped stand-in launcher
// as a Windows and as a Linux parent see it.
'use strict';

const assert = require('assert');
const { execFile, spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { registerCases, windowsProgram, sleep } = require('./support');

// Runs a program to its end: { status, stdout, stderr }.
function run(file, args, options) {
  return new Promise((resolve) => {
    execFile(file, args, options, (error, stdout, stderr) => {
      resolve({ status: error ? error.code : 0, stdout, stderr });
    });
  });
}

// A program of the kit copied into the case's folder, and its under-wine.sh.
function kitProgram(context, name, folder = context.folder) {
  fs.copyFileSync(path.join(context.testkit, name), path.join(folder, name));
  return windowsProgram(context, path.join(folder, name));
}

// How a Windows program under Wine names a file of this machine.
const windowsPath = (file) => `Z:${file.replace(/\//g, '\\')}`;

const cases = {
  // "<ms> <function> key=value...", one line a call, as the README shows.
  TraceFormat: {
    wine: true,
    async run(context) {
      const webpass = path.join(context.folder, 'webpass.exe');
      fs.copyFileSync(context.tools.programs.webpass, webpass);
      fs.copyFileSync(path.join(context.testkit, 'steam_api64.dll'), path.join(context.folder, 'steam_api64.dll'));
      const trace = path.join(context.folder, 'trace.txt');
      const env = { ...process.env, STEAM_STANDIN_TRACE: windowsPath(trace), STEAM_STANDIN_SCRIPT: '' };
      const result = await context.tools.getSteamTicket({
        webpassPath: windowsProgram(context, webpass), appId: 570, identity: 'zarven-auth', env });
      assert.strictEqual(result.ok, true);
      const lines = fs.readFileSync(trace, 'utf8').trimEnd().split('\n');
      for (const line of lines) assert.match(line, /^\d+ [A-Za-z_0-9]+( \S+)*$/);
      const calls = lines.map((line) => line.split(' ')[1]);
      assert.ok(!calls.includes('MISUSE'), lines.join('\n'));
      assert.match(lines[0], /^\d+ SteamInternal_SteamAPI_Init SteamAppId=570 SteamGameId=570 versions=[0-9a-f]+ result=0$/);
      const identity = Buffer.from('zarven-auth').toString('hex');
      assert.ok(lines.some((line) => new RegExp(
        `^\\d+ SteamAPI_ISteamUser_GetAuthTicketForWebApi identity=${identity} result=\\d+$`).test(line)),
        lines.join('\n'));
      // stdout_bytes only when standard output is a file; here it is a pipe.
      assert.match(lines[lines.length - 1], /^\d+ SteamAPI_Shutdown$/);
    },
  },
  HoldFileStatuses: {
    wine: true,
    async run(context) {
      const holdFile = kitProgram(context, 'hold_file.exe');
      const usage = await run(holdFile, ['only-a-path'], { cwd: context.folder });
      assert.strictEqual(usage.status, 2, usage.stderr);
      const missing = await run(holdFile, ['missing.txt', '100'], { cwd: context.folder });
      assert.strictEqual(missing.status, 3, missing.stderr);
      assert.match(missing.stderr, /cannot open missing\.txt \(error 2\)/);
      fs.writeFileSync(path.join(context.folder, 'held.txt'), 'x');
      const held = await run(holdFile, ['held.txt', '100'], { cwd: context.folder });
      assert.deepStrictEqual([held.status, held.stdout], [0, 'holding\r\n']);
    },
  },
  // With WINE unset, under-wine.sh finds Debian's Wine, which is not on PATH.
  UnderWineFindsWine: {
    wine: true,
    async run(context) {
      const holdFile = kitProgram(context, 'hold_file.exe');
      const env = { ...process.env, WINEPREFIX: process.env.ZARVEN_WINEPREFIX, PATH: '/usr/bin:/bin' };
      delete env.WINE;
      const usage = await run(holdFile, [], { cwd: context.folder, env });
      assert.strictEqual(usage.status, 2, usage.stderr);
      assert.match(usage.stderr, /usage: hold_file PATH MILLISECONDS/);
    },
  },
  // The updater ends the launcher's tree with exit code 1: what a parent of
  // the launcher reads back.
  StoppedLauncherExitStatus: {
    wine: true,
    async run(context) {
      const install = path.join(context.folder, 'Игра');
      const resources = path.join(install, 'resources');
      fs.mkdirSync(resources, { recursive: true });
      const launcher = kitProgram(context, 'ZARVEN_LAUNCHER.exe', install);
      kitProgram(context, 'launcher_helper.exe', install);
      fs.copyFileSync(context.tools.programs.updater, path.join(resources, 'updater.exe'));
      fs.copyFileSync(path.join(process.env.ZARVEN_FIXTURES, 'valid-small.asar'), path.join(resources, 'app.asar'));
      fs.copyFileSync(path.join(process.env.ZARVEN_FIXTURES, 'valid-full.asar'), path.join(resources, 'app.asar.update'));
      const pids = path.join(resources, 'launcher-pids.txt');
      const env = { ...process.env, STAND_IN_LAUNCHER_ARGS: '--pid-file launcher-pids.txt' };
      // A Linux parent: the launcher through under-wine.sh.
      const linuxChild = spawn(launcher, [], { cwd: resources, env, stdio: 'ignore' });
      const linuxStatus = new Promise((resolve) => linuxChild.once('exit', (code, signal) => resolve({ code, signal })));
      // A Windows parent: cmd, which prints the status it reads.
      const windowsParent = run(process.env.WINE, ['cmd', '/v:on', '/c',
        '..\\ZARVEN_LAUNCHER.exe & echo status=!errorlevel!'], { cwd: resources, env });
      for (let waited = 0; !fs.existsSync(pids) || fs.readFileSync(pids, 'utf8').trim().split('\n').length < 2;
        waited += 100) {
        assert.ok(waited < 30000, 'the two launchers did not start');
        await sleep(100);
      }
      await context.tools.startUpdater({ resourcesFolder: resources, updaterPath: windowsProgram(context,
        path.join(resources, 'updater.exe')), env: { ...process.env, STAND_IN_LAUNCHER_ARGS: '--children 0' } });
      const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
      assert.strictEqual(result.outcome, 'UPDATED', result.lines.join('\n'));
      assert.match((await windowsParent).stdout, /status=1\b/);
      // Wine hands a Linux parent 0 or 1 (1 now and then), never a signal.
      const linux = await linuxStatus;
      assert.ok([0, 1].includes(linux.code) && linux.signal === null, JSON.stringify(linux));
    },
  },
};

// Node writes the environment in UTF-8 whatever the locale; under-wine.sh
// hands it on intact from each caller's locale (the identity as the trace
// gives it, in hex of its UTF-8 bytes).
const callerLocales = [
  { LC_ALL: 'C' },
  { LANG: 'C' },
  { LC_ALL: 'POSIX', LANG: 'C.UTF-8' },
  { LC_CTYPE: 'C', LANG: 'C.UTF-8' },
  { LANG: 'C.UTF-8' },
];
cases.UnderWineKeepsNonAsciiValues = {
  wine: true,
  async run(context) {
    const webpass = path.join(context.folder, 'webpass.exe');
    fs.copyFileSync(context.tools.programs.webpass, webpass);
    fs.copyFileSync(path.join(context.testkit, 'steam_api64.dll'), path.join(context.folder, 'steam_api64.dll'));
    const identity = 'zärven-äuth';
    for (const locale of callerLocales) {
      const trace = path.join(context.folder, 'trace.txt');
      fs.rmSync(trace, { force: true });
      const env = { ...process.env, STEAM_STANDIN_TRACE: windowsPath(trace), STEAM_STANDIN_SCRIPT: '' };
      for (const variable of ['LC_ALL', 'LC_CTYPE', 'LANG', 'LANGUAGE']) delete env[variable];
      Object.assign(env, locale);
      await context.tools.getSteamTicket({ webpassPath: windowsProgram(context, webpass), identity, env });
      const asked = fs.readFileSync(trace, 'utf8').match(/GetAuthTicketForWebApi identity=([0-9a-f]*)/);
      assert.ok(asked, `no ticket request in the trace under ${JSON.stringify(locale)}`);
      assert.strictEqual(Buffer.from(asked[1], 'hex').toString('utf8'), identity, JSON.stringify(locale));
    }
  },
};

// The kit README's module that gives the stand-in launcher the fuse and the
// record for an archive, run with the pinned Electron tools it names: the
// launcher so made runs beside that archive, and the updater refuses another.
cases.IntegrityRecordForAnArchive = {
  wine: true,
  async run(context) {
    const readme = fs.readFileSync(path.join(context.testkit, 'README.md'), 'utf8');
    const recipe = /with the fuse on and the record for a given[\s\S]*?```js\n([\s\S]*?)```/.exec(readme);
    assert.ok(recipe, 'the kit README gives no module for the record');
    fs.writeFileSync(path.join(context.folder, 'record-archive.js'), recipe[1]);
    const install = path.join(context.folder, 'Игра');
    const resources = path.join(install, 'resources');
    fs.mkdirSync(resources, { recursive: true });
    const launcher = kitProgram(context, 'ZARVEN_LAUNCHER.exe', install);
    kitProgram(context, 'launcher_helper.exe', install);
    const fixtures = process.env.ZARVEN_FIXTURES;
    fs.copyFileSync(path.join(fixtures, 'valid-small.asar'), path.join(resources, 'app.asar'));
    fs.copyFileSync(path.join(fixtures, 'valid-full.asar'), path.join(resources, 'app.asar.update'));
    const made = await run(process.execPath, ['-e',
      'require("./record-archive.js").recordArchive(process.argv[1], process.argv[2])' +
      '.catch((error) => { console.error(error); process.exit(1); })',
      path.join(install, 'ZARVEN_LAUNCHER.exe'), path.join(resources, 'app.asar')],
    { cwd: context.folder, env: { ...process.env, NODE_PATH: process.env.ZARVEN_ELECTRON_TOOLS } });
    assert.strictEqual(made.status, 0, made.stderr);
    const verdicts = path.join(context.folder, 'verdicts.txt');
    const env = { ...process.env, STAND_IN_INTEGRITY_VERDICT: windowsPath(verdicts),
      STAND_IN_LAUNCHER_ARGS: '--children 0' };
    const running = spawn(launcher, [], { cwd: resources, env, stdio: 'ignore' });
    const ended = new Promise((resolve) => running.once('exit', resolve));
    for (let waited = 0; !fs.existsSync(verdicts) || fs.readFileSync(verdicts, 'utf8') === ''; waited += 100) {
      assert.ok(waited < 30000 && running.exitCode === null,
        `the launcher did not check its archive (status ${running.exitCode})`);
      await sleep(100);
    }
    assert.strictEqual(fs.readFileSync(verdicts, 'utf8').trim(), 'integrity passed');
    fs.copyFileSync(context.tools.programs.updater, path.join(resources, 'updater.exe'));
    const updaterPath = windowsProgram(context, path.join(resources, 'updater.exe'));
    await context.tools.startUpdater({ resourcesFolder: resources, env, updaterPath });
    const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'INTEGRITY_MISMATCH', result.lines.join('\n'));
    await ended;
  },
};

registerCases(cases);
