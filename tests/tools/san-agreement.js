// Writes the SAN that the chess.js package gives for moves chosen by the
// tests, to compare with Tarn's own notation.
//
// Input (file named by the first argument): one position a line,
//   FEN|move move ...
// with moves in engine form (e2e4, e7e8q), each a legal move of that position.
// Output: one line per input line, the SAN of each move in the same order.
// A move that chess.js does not find legal prints "ILLEGAL:move" in its place.
//
// Exits with 77 when chess.js cannot be loaded, so that the caller can skip.
'use strict';

const fs = require('fs');

let Chess;
try {
  ({ Chess } = require('chess.js'));
} catch (error) {
  process.stderr.write('chess.js is not installed (npm install --prefix tests/tools)\n');
  process.exit(77);
}

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line.length > 0);
const out = [];
for (const line of lines) {
  const [fen, moveList] = line.split('|');
  const chess = new Chess(fen);
  // All legal moves with their SAN at once, keyed by the engine form.
  const sanOf = new Map();
  for (const move of chess.moves({ verbose: true })) sanOf.set(move.from + move.to + (move.promotion || ''), move.san);
  const sans = moveList
    .split(' ')
    .filter((word) => word.length > 0)
    .map((text) => sanOf.get(text) || 'ILLEGAL:' + text);
  out.push(sans.join(' '));
}
process.stdout.write(out.join('\n') + '\n');
