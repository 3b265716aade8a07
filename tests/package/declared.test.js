// index.d.ts, written by hand, against what the installed package really
// exports and reports, in both directions: a name the module has and the
// declarations leave out fails, and so does one they declare that nothing has.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { registerCases, declarationsOf } = require('./support');

// webpass's result lines, where its own codes are spelled.
const WEBPASS_RESULT_LINES = path.join(__dirname, '..', '..', 'webpass', 'output', 'result_lines.h');

const distinct = (names) => [...new Set(names)].sort();
const sortedEntries = (entries) => [...entries].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
const sourceOf = (context, file) => fs.readFileSync(path.join(context.packageFolder, file), 'utf8');

// The codes a module's source raises its error class with, as
// `new <errorClass>('<CODE>', ...)`.
const codesRaised = (source, errorClass) =>
  [...source.matchAll(new RegExp(`new ${errorClass}\\('([A-Z_]+)'`, 'g'))].map(([, code]) => code);

// What a module's export is, in the declarations' words.
function kindOf(value) {
  if (typeof value !== 'function') return 'const';
  return /^class\b/.test(Function.prototype.toString.call(value)) ? 'class' : 'function';
}

const cases = {
  // The outcomes the package can report: the updater's table (its last lines
  // and the lines before the last), and any the module names by itself.
  Outcomes: {
    wine: false,
    async run(context) {
      const { Outcome } = context.tools;
      const { outcomes: declared } = declarationsOf(context.packageFolder);
      const table = JSON.parse(sourceOf(context, 'outcomes.json'));
      const reported = distinct([...table.outcomes.map((row) => row.name),
        ...Object.values(table.lines).map((line) => line.outcome), ...Object.values(Outcome)]
        .filter((name) => name !== null));
      assert.deepStrictEqual(sortedEntries(declared), reported.map((name) => [name, name]));
      assert.deepStrictEqual(sortedEntries(Object.entries(Outcome)), sortedEntries(declared));
      // An Outcome.NAME that the module does not hold would settle as undefined.
      const named = [...sourceOf(context, 'updater.js').matchAll(/\bOutcome\.(\w+)/g)].map(([, name]) => name);
      assert.deepStrictEqual(named.filter((name) => !Object.hasOwn(Outcome, name)), []);
    },
  },
  Exports: {
    wine: false,
    async run(context) {
      const { exports: declared } = declarationsOf(context.packageFolder);
      const real = Object.entries(context.tools).map(([name, value]) => [name, kindOf(value)]);
      assert.deepStrictEqual(sortedEntries(real), sortedEntries(Object.entries(declared)));
    },
  },
  // webpass's codes as it prints them, then each module's own.
  ErrorCodes: {
    wine: false,
    async run(context) {
      const { codes: declared } = declarationsOf(context.packageFolder);
      const printed = [...fs.readFileSync(WEBPASS_RESULT_LINES, 'utf8').matchAll(/"code":"([A-Z_]+)"/g)]
        .map(([, code]) => code);
      const raised = {
        WebpassErrorCode: [...printed, ...codesRaised(sourceOf(context, 'webpass.js'), 'WebpassError')],
        UpdaterErrorCode: codesRaised(sourceOf(context, 'updater.js'), 'UpdaterError'),
      };
      const distinctCodes = (unions) => Object.fromEntries(Object.entries(unions)
        .map(([union, codes]) => [union, distinct(codes)]));
      assert.deepStrictEqual(distinctCodes(declared), distinctCodes(raised));
    },
  },
};

registerCases(cases);
