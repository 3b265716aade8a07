// Makes the archives the update file check is tested with: valid ones made by
// the archive tool itself, and broken ones damaged the way downloads are. The
// small ones also go to <output folder>/seeds, where the fuzzer starts from.
//   node make-fixtures.js <output folder>
// Or one archive of about <MiB> MiB, shaped like a launcher's, for the bench:
//   node make-fixtures.js --bench <archive> <MiB>
// Or one of <count> files, small (up to 512 bytes) or empty, for the bench:
//   node make-fixtures.js --bench-files <archive> <count> small|empty
'use strict';

const asar = require('@electron/asar');
const fs = require('fs');
const os = require('os');
const path = require('path');

const MiB = 1024 * 1024;

// Bytes that look like content and are the same on every run.
function patterned(size, seed) {
  const bytes = Buffer.alloc(size);
  let state = seed >>> 0 || 1;
  for (let i = 0; i < size; i++) {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    bytes[i] = state & 0xff;
  }
  return bytes;
}

function writeTree(root, files) {
  for (const [name, content] of Object.entries(files)) {
    const target = path.join(root, name);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    if (content === null) fs.mkdirSync(target, { recursive: true });
    else if (typeof content === 'object' && content.linkTo) fs.symlinkSync(content.linkTo, target);
    else fs.writeFileSync(target, content);
  }
}

async function packPath(scratch, name, files, options = {}) {
  const source = path.join(scratch, name);
  writeTree(source, files);
  const archive = path.join(scratch, `${name}.asar`);
  await asar.createPackageWithOptions(source, archive, options);
  return archive;
}

async function pack(scratch, name, files, options = {}) {
  return fs.readFileSync(await packPath(scratch, name, files, options));
}

// The archive as its parts: the header's JSON and the file data after it.
function split(archive) {
  const headerSize = archive.readUInt32LE(4);
  const stringLength = archive.readUInt32LE(12);
  return {
    header: JSON.parse(archive.subarray(16, 16 + stringLength).toString('utf8')),
    data: archive.subarray(8 + headerSize),
  };
}

// Lays out an archive as the tool does: the header string padded to 4 bytes.
function join(headerText, data) {
  const text = Buffer.from(headerText, 'utf8');
  const padded = Math.ceil(text.length / 4) * 4;
  const prefix = Buffer.alloc(16 + padded);
  prefix.writeUInt32LE(4, 0);
  prefix.writeUInt32LE(8 + padded, 4);
  prefix.writeUInt32LE(4 + padded, 8);
  prefix.writeUInt32LE(text.length, 12);
  text.copy(prefix, 16);
  return Buffer.concat([prefix, data]);
}

function rewrite(archive, change) {
  const { header, data } = split(archive);
  change(header);
  return join(JSON.stringify(header), data);
}

function forEachFile(folder, visit) {
  for (const entry of Object.values(folder.files)) {
    if (entry.files) forEachFile(entry, visit);
    else visit(entry);
  }
}

function flipped(archive, position) {
  const copy = Buffer.from(archive);
  copy[position] ^= 0x01;
  return copy;
}

async function makeBenchArchive(archive, mebibytes) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'asar-bench-'));
  try {
    // Many small modules and a few large assets.
    const files = {};
    const smallCount = Math.max(1, Math.floor(mebibytes * 16));
    for (let i = 0; i < smallCount; i++) files[`node_modules/m${i % 97}/f${i}.js`] = patterned(16 * 1024, i + 1);
    const largeSize = Math.floor(mebibytes * MiB * 3 / 4 / 8);
    for (let i = 0; i < 8; i++) files[`assets/large${i}.bin`] = patterned(largeSize, 1000 + i);
    fs.copyFileSync(await packPath(scratch, 'bench', files), archive);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

async function makeManyFilesArchive(archive, count, kind) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'asar-bench-'));
  try {
    const source = path.join(scratch, 'many');
    for (let i = 0; i < count; i++) {
      const folder = path.join(source, `node_modules/m${i % 997}`);
      if (i < 997) fs.mkdirSync(folder, { recursive: true });
      // Short names: 282,171 empty files must keep the header within the check's 64 MiB.
      const name = Math.floor(i / 997).toString(36);
      fs.writeFileSync(path.join(folder, name), kind === 'empty' ? '' : patterned(1 + (i * 7919) % 512, i + 1));
    }
    await asar.createPackageWithOptions(source, archive, {});
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// Folders nested `depth` deep, holding either a file (with its integrity and
// blocks: three levels more) or nothing.
async function packNested(scratch, name, depth, holdsFile) {
  const inner = Array(depth).fill('d').join('/');
  return pack(scratch, name, holdsFile ? { [`${inner}/f.txt`]: 'deep\n' } : { [inner]: null });
}

async function main() {
  if (process.argv[2] === '--bench') return makeBenchArchive(process.argv[3], Number(process.argv[4]));
  if (process.argv[2] === '--bench-files') {
    return makeManyFilesArchive(process.argv[3], Number(process.argv[4]), process.argv[5]);
  }
  const output = process.argv[2];
  fs.mkdirSync(output, { recursive: true });
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'asar-fixtures-'));
  try {
    const full = await pack(scratch, 'full', {
      'package.json': '{"name":"zarven","main":"main.js"}\n',
      'main.js': 'console.log("started");\n',
      'app/ui/views/deep/nested/index.html': '<!doctype html><title>Заврен</title>\n',
      'app/assets/blob.bin': patterned(9 * MiB + 123, 7),  // three integrity blocks
      'app/assets/exact.bin': patterned(8 * MiB, 11),  // ends on a block boundary
      'app/empty.txt': '',
      'app/empty-folder': null,
      'app/Привет мир.txt': 'Привет\n',
      'app/🚀 launch.js': 'module.exports = "🚀";\n',
      'app/native/addon.node': patterned(4096, 3),  // unpacked beside the archive
      'app/link-to-main.js': { linkTo: '../main.js' },
    }, { unpack: '*.node' });
    const small = await pack(scratch, 'small', { 'main.js': 'console.log("small");\n' });

    const { data: fullData } = split(full);
    const fullDataStart = full.length - fullData.length;
    const headerSize = full.readUInt32LE(4);

    const fixtures = {
      // Valid archives.
      'valid-full.asar': full,
      'valid-small.asar': small,
      'valid-no-integrity.asar': rewrite(full, (header) => forEachFile(header, (file) => delete file.integrity)),
      'valid-unknown-algorithm.asar': rewrite(full, (header) => forEachFile(header, (file) => {
        if (file.integrity) file.integrity = { algorithm: 'BLAKE3', hash: 'not checked', blockSize: 1, blocks: [] };
      })),
      'valid-only-folders.asar': rewrite(small, (header) => { header.files = { a: { files: { b: { files: {} } } } }; }),
      // Chromium's reader counts every object and array, the root as 1, and
      // refuses 200: a folder is 2 deep (itself and its files), and so is the root.
      'valid-deepest.asar': await packNested(scratch, 'deepest', 97, true),  // 2 + 2 * 97 + 3 = 199
      // Broken archives.
      'broken-cut-one-byte.asar': full.subarray(0, full.length - 1),
      'broken-cut-half.asar': full.subarray(0, Math.floor(full.length / 2)),
      'broken-cut-in-header.asar': full.subarray(0, 8 + Math.floor(headerSize / 2)),
      'broken-cut-before-sizes.asar': full.subarray(0, 6),
      'broken-flipped-byte.asar': flipped(full, fullDataStart + 5 * MiB),
      'broken-flipped-last-byte.asar': flipped(full, full.length - 1),
      'broken-header-not-json.asar': (() => {
        const copy = Buffer.from(full);
        copy.write('<not json>', 16, 'latin1');
        return copy;
      })(),
      'broken-html-error-page.asar': Buffer.from(
        '<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n' +
        '<body><center><h1>502 Bad Gateway</h1></center><hr><center>nginx</center></body></html>\n'),
      'broken-random.asar': patterned(MiB, 2024),
      'broken-header-size-past-end.asar': (() => {
        const copy = Buffer.from(small);
        copy.writeUInt32LE(small.length, 4);
        return copy;
      })(),
      'broken-block-hash.asar': rewrite(full, (header) => {
        const blocks = header.files.app.files.assets.files['blob.bin'].integrity.blocks;
        blocks[1] = blocks[0];
      }),
      'broken-offset-past-end.asar': rewrite(small, (header) => {
        header.files['main.js'].offset = String(fullData.length);
      }),
      'broken-offset-overflow.asar': rewrite(small, (header) => {
        header.files['main.js'].offset = '18446744073709551615';
      }),
      'broken-nested-200-deep.asar': await packNested(scratch, 'deep200', 99, false),  // 2 + 2 * 99 = 200
      'broken-nested-too-deep.asar': (() => {
        let header = '{"files":{}}';
        for (let depth = 0; depth < 100; depth++) header = `{"files":{"d":${header}}}`;
        return join(header, Buffer.alloc(0));
      })(),
    };
    const seeds = path.join(output, 'seeds');
    fs.mkdirSync(seeds, { recursive: true });
    for (const [name, bytes] of Object.entries(fixtures)) {
      fs.writeFileSync(path.join(output, name), bytes);
      if (bytes.length <= 4096) fs.writeFileSync(path.join(seeds, name), bytes);
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
