// The launcher authors' outcome table in the guide against the updater's
// (package/outcomes.json, itself checked against the updater's table): each
// outcome the package names has its row there, with the updater's line, box
// and exit status, and the guide names no outcome the updater lacks.
// Prints each fault and exits 1; node's modules only.
'use strict';

const fs = require('fs');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const GUIDE = 'docs/launcher-guide.md';
const TABLE = 'package/outcomes.json';

const faults = [];
const fault = (text) => faults.push(text);

function cellsOf(line) {
  return line.trim().replace(/^\|/, '').replace(/\|$/, '').split('|').map((cell) => cell.trim());
}

// The guide's outcome table: its rows as { name, line, box, exit, text },
// `name` the backticked outcome its package cell starts with (null: none).
function guideRows(guide) {
  const lines = guide.split(/\r?\n/);
  const header = lines.findIndex((line) => line.startsWith('|') && line.includes("Package's `outcome`"));
  if (header < 0) return null;
  const headings = cellsOf(lines[header]);
  const column = (words) => {
    const index = headings.findIndex((heading) => heading.includes(words));
    if (index < 0) fault(`${GUIDE}: the outcome table has no column "${words}"`);
    return index;
  };
  const columns = { line: column('ends with'), name: column("Package's"), box: column('Message box'),
                    exit: column('Exit') };
  const rows = [];
  for (const text of lines.slice(header + 2)) {
    if (!text.startsWith('|')) break;
    const cells = cellsOf(text);
    const named = /^`([A-Z_]+)`/.exec(cells[columns.name] || '');
    rows.push({ name: named ? named[1] : null, line: cells[columns.line] || '', box: cells[columns.box] || '',
                exit: cells[columns.exit] || '', text });
  }
  return rows;
}

function checkRow(row, expected, what) {
  if (expected.line !== null && !row.line.includes(`\`${expected.line}\``)) {
    fault(`${GUIDE}: ${what}'s row does not give the line \`${expected.line}\`:\n  ${row.text}`);
  }
  if ('box' in expected && row.box !== (expected.box ?? 'none')) {
    fault(`${GUIDE}: ${what}'s row gives the box "${row.box}", the updater "${expected.box ?? 'none'}":\n  ${row.text}`);
  }
  if ('exit' in expected && row.exit !== String(expected.exit)) {
    fault(`${GUIDE}: ${what}'s row gives the exit status "${row.exit}", the updater ${expected.exit}:\n  ${row.text}`);
  }
}

function main() {
  const table = JSON.parse(fs.readFileSync(path.join(ROOT, TABLE), 'utf8'));
  const rows = guideRows(fs.readFileSync(path.join(ROOT, GUIDE), 'utf8'));
  if (!rows) {
    fault(`${GUIDE} has no outcome table (a header with "Package's \`outcome\`")`);
    return rows;
  }
  // Lines the package reads before the last give the outcomes the last line alone does not.
  const named = [
    ...table.outcomes.filter((outcome) => outcome.name !== null),
    ...Object.values(table.lines).filter((line) => line.outcome !== null)
      .map((line) => ({ name: line.outcome, line: line.line })),
  ];
  for (const expected of named) {
    const found = rows.filter((row) => row.name === expected.name);
    if (found.length !== 1) fault(`${GUIDE}: ${found.length} rows of the outcome table name ${expected.name}`);
    for (const row of found) checkRow(row, expected, expected.name);
  }
  for (const expected of table.outcomes.filter((outcome) => outcome.name === null)) {
    const found = rows.filter((row) => row.name === null && row.box === expected.box);
    if (found.length !== 1) fault(`${GUIDE}: ${found.length} rows without an outcome give the box "${expected.box}"`);
    for (const row of found) checkRow(row, expected, `the box "${expected.box}"`);
  }
  const known = new Set(named.map((outcome) => outcome.name));
  for (const row of rows) {
    if (row.name !== null && !known.has(row.name)) fault(`${GUIDE}: names ${row.name}, which the updater lacks`);
  }
  return rows;
}

const rows = main();
if (faults.length > 0) {
  for (const text of faults) console.log(text);
  console.log(`${faults.length} faults in the outcome table of ${GUIDE}`);
  process.exit(1);
}
console.log(`${rows.length} rows of the outcome table of ${GUIDE} match ${TABLE}`);
