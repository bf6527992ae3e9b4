// Reads games of PGN text with the chess.js package, to compare with the
// moves Tarn's own reader finds.
//
// Input (file named by the first argument): the texts of the games, each
// followed by a NUL character. Output: one line per game,
//   OK <result> <move> <move> ...        the main line, moves in engine form (e2e4, e7e8q)
//   MAINLINE <result> <move> <move> ...  the same, read only once this script had taken
//                                        out the comments, variations and NAGs
//   FAIL <message>                       chess.js could not read the game
// where <result> is the game's Result tag ("-" when it has none). chess.js
// cannot read every valid file (a variation right after a comment or a NAG
// stops it), so a game it rejects is read again without those.
//
// Exits with 77 when chess.js cannot be loaded, so that the caller can skip.
'use strict';

const fs = require('fs');
const path = require('path');

// chess.js as the SAN agreement test installs it, in tests/tools.
let Chess;
try {
  ({ Chess } = require(path.join(__dirname, '..', 'tools', 'node_modules', 'chess.js')));
} catch (error) {
  process.stderr.write('chess.js is not installed (npm install --prefix tests/tools)\n');
  process.exit(77);
}

// The movetext without {comments}, ; comments, $NAGs and (variations), nested ones included.
function mainLineOnly(text) {
  let out = '';
  let depth = 0;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (c === '{') {
      const end = text.indexOf('}', i + 1);
      i = end < 0 ? text.length : end;
      out += ' ';
    } else if (c === ';') {
      const end = text.indexOf('\n', i + 1);
      i = end < 0 ? text.length : end;
      out += ' ';
    } else if (c === '(') {
      ++depth;
    } else if (c === ')') {
      if (depth > 0) --depth;
    } else if (depth > 0) {
      continue;
    } else if (c === '[') {
      // A tag pair is copied whole: its value may hold any of the characters above.
      const end = text.indexOf(']', i + 1);
      const stop = end < 0 ? text.length : end + 1;
      out += text.slice(i, stop);
      i = stop - 1;
    } else if (c === '$') {
      while (i + 1 < text.length && /[0-9]/.test(text[i + 1])) ++i;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

function read(text, verdict) {
  const chess = new Chess();
  chess.loadPgn(text);
  const moves = chess.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
  const result = chess.getHeaders().Result || '-';
  return verdict + ' ' + result + (moves.length ? ' ' + moves.join(' ') : '');
}

const games = fs.readFileSync(process.argv[2], 'utf8').split('\0');
games.pop(); // after the last NUL
const out = [];
for (const game of games) {
  const text = game.replace(/^\uFEFF/, '');
  try {
    out.push(read(text, 'OK'));
  } catch (error) {
    try {
      out.push(read(mainLineOnly(text), 'MAINLINE'));
    } catch (again) {
      out.push('FAIL ' + String(again.message || again).replace(/\s+/g, ' '));
    }
  }
}
process.stdout.write(out.join('\n') + '\n');
