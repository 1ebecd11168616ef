// Writes the catalog's constant tables (src/catalog/generated/*.inc) from two sources:
//  - the CSS facts of the pinned mdn-data package: which properties exist, their keyword values (expanded through
//    the named syntaxes), which take lengths, times, angles, numbers or colours, and the CSS colour names;
//  - the program's own texts in src/catalog/vocabulary.json: which properties, selectors and colours the lists
//    offer and in which order, the Japanese captions, keyword meanings and colour names, and the first entries of
//    every list with their items exactly as the program has always shown them.
// Run with `npm ci && npm run generate` in this folder; the output is checked in, so building needs no Node.js.
// The same inputs always give the same output, byte for byte.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const catalogDir = path.join(root, 'src/catalog');
const outDir = path.join(catalogDir, 'generated');

const mdnVersion = require('mdn-data/package.json').version;
const mdnProperties = require('mdn-data/css/properties.json');
const mdnSyntaxes = require('mdn-data/css/syntaxes.json');
const vocabulary = JSON.parse(fs.readFileSync(path.join(catalogDir, 'vocabulary.json'), 'utf8'));

const problems = [];
const problem = (text) => problems.push(text);

// --- Value syntax ---------------------------------------------------------------------------------------------

// The data types that decide a property's kind, and the ones that only say "something else is typed here".
const lengthTypes = new Set(['length', 'length-percentage']);
const terminalTypes = new Set([
  'length', 'length-percentage', 'percentage', 'flex', 'time', 'time-percentage', 'angle', 'angle-percentage',
  'number', 'integer', 'color',
  'string', 'url', 'custom-ident', 'dashed-ident', 'ident', 'image', 'gradient', 'resolution', 'frequency',
  'dimension', 'ratio', 'transform-function', 'filter-function', 'basic-shape', 'shape', 'counter', 'family-name',
]);

// Valid for every property, so no list offers them.
const cssWideKeywords = new Set(['inherit', 'initial', 'unset', 'revert', 'revert-layer']);

function tokenize(syntax) {
  const tokens = [];
  const re = /\s+|<[^>]*>|'[^']*'|[a-zA-Z_-][a-zA-Z0-9_-]*\(|[a-zA-Z_-][a-zA-Z0-9_-]*|\{[^}]*\}|\|\||&&|./gu;
  for (const m of syntax.matchAll(re)) {
    if (!/^\s+$/u.test(m[0]))
      tokens.push(m[0]);
  }
  return tokens;
}

// The leaves of a syntax at its top level: keywords, data types and functions, with named syntaxes and other
// properties' syntaxes expanded in place. The arguments of a function are not values of the property, so they are
// skipped; so are quoted literals.
function collectLeaves(syntax, leaves, seen) {
  const tokens = tokenize(syntax);
  for (let i = 0; i < tokens.length; ++i) {
    const token = tokens[i];
    if (token.endsWith('(')) {
      leaves.functions.add(token.slice(0, -1));
      for (let depth = 1; depth > 0 && i + 1 < tokens.length; ) {
        const t = tokens[++i];
        if (t.endsWith('(') || t === '(')
          ++depth;
        else if (t === ')')
          --depth;
      }
      continue;
    }
    if (token.startsWith('<')) {
      const inner = token.slice(1, -1).trim();
      const property = inner.match(/^'([^']+)'$/u);
      if (property) {
        expand(`'${property[1]}'`, mdnProperties[property[1]]?.syntax, leaves, seen);
        continue;
      }
      const name = inner.split(/\s/u)[0];
      if (name.endsWith('()'))
        leaves.functions.add(name.slice(0, -2));
      else if (terminalTypes.has(name))
        leaves.types.add(name);
      else if (mdnSyntaxes[name])
        expand(name, mdnSyntaxes[name].syntax, leaves, seen);
      else
        leaves.types.add(name);
      continue;
    }
    if (/^[a-zA-Z_-]/u.test(token) && !token.startsWith('-') && !cssWideKeywords.has(token))
      leaves.keywords.add(token.toLowerCase() === 'currentcolor' ? 'currentcolor' : token);
  }
}

function expand(name, syntax, leaves, seen) {
  if (syntax === undefined || seen.has(name))
    return;
  seen.add(name);
  collectLeaves(syntax, leaves, seen);
}

function leavesOf(syntax) {
  const leaves = { keywords: new Set(), types: new Set(), functions: new Set() };
  collectLeaves(syntax, leaves, new Set());
  return leaves;
}

// The kind and the unit family a property's value asks for. A value made of parts of different kinds (the
// shorthand border-top: 1px solid red, or box-shadow with its lengths and colour) is typed whole: a unit put after
// it or a colour put in its place would break it.
function classify(name) {
  const mdn = mdnProperties[name];
  const leaves = leavesOf(mdn.syntax);
  const byLeaves = classifyLeaves(leaves);
  const hasNumeric = byLeaves.kind === 'number' || byLeaves.kind === 'plain';
  if (hasNumeric && leaves.types.has('color'))
    return { kind: 'free', units: 'length' };
  if (Array.isArray(mdn.initial)) {
    const kinds = new Set(mdn.initial.filter((l) => mdnProperties[l]).map((l) => classify(l).kind));
    if (kinds.size > 1)
      return { kind: 'free', units: 'length' };
  }
  return byLeaves;
}

function classifyLeaves(leaves) {
  const t = leaves.types;
  const hasNumber = t.has('number') || t.has('integer');
  if ([...lengthTypes].some((x) => t.has(x)) || t.has('flex') || (t.has('percentage') && !hasNumber))
    return { kind: 'number', units: t.has('flex') ? 'grid' : 'length' };
  if (t.has('time') || t.has('time-percentage'))
    return { kind: 'number', units: 'time' };
  if (t.has('angle') || t.has('angle-percentage'))
    return { kind: 'number', units: 'angle' };
  if (t.has('color'))
    return { kind: 'color', units: 'length' };
  const others = [...t].filter((x) => !['number', 'integer', 'percentage'].includes(x));
  if (hasNumber && others.length === 0 && leaves.functions.size === 0)
    return { kind: 'plain', units: 'length' };
  if (t.size === 0 && leaves.functions.size === 0)
    return { kind: 'fixed', units: 'length' };
  return { kind: 'free', units: 'length' };
}

// --- Properties -----------------------------------------------------------------------------------------------

const kindNames = { number: 'NumberList', color: 'ColorList', fixed: 'FixedList', free: 'Free', plain: 'PlainNumber' };
const unitNames = { length: 'Length', grid: 'Grid', time: 'Time', angle: 'Angle' };

function buildProperties() {
  const entries = [];
  const names = new Set();
  for (const p of vocabulary.properties) {
    if (names.has(p.name))
      problem(`property listed twice: ${p.name}`);
    names.add(p.name);
    const mdn = mdnProperties[p.name];
    const leaves = mdn ? leavesOf(mdn.syntax) : { keywords: new Set(), types: new Set(), functions: new Set() };
    const derived = mdn ? classify(p.name) : { kind: 'free', units: 'length' };
    let items;
    let kind;
    if (p.items !== undefined) {
      // One of the first entries: its own items and kind stand; the standard's keywords follow where it has items.
      kind = p.kind;
      items = [...p.items];
      if (p.items.length > 0)
        items.push(...[...leaves.keywords].filter((k) => !p.items.includes(k)));
    } else {
      if (!mdn)
        problem(`not a standard property: ${p.name}`);
      if (!p.valueCaption)
        problem(`second caption missing: ${p.name}`);
      kind = p.kind ?? derived.kind;
      items = [...leaves.keywords];
    }
    if (!p.propertyCaption)
      problem(`caption missing: ${p.name}`);
    const units = kind === 'number' ? derived.units : 'length';
    entries.push({ name: p.name, propertyCaption: p.propertyCaption, valueCaption: p.valueCaption ?? '', items, kind, units });
  }
  return entries;
}

function buildMeanings(entries) {
  const shared = vocabulary.values['*'] ?? {};
  const rows = [];
  const byName = new Map(entries.map((e) => [e.name, e]));
  for (const [property, meanings] of Object.entries(vocabulary.values)) {
    if (property !== '*' && !byName.has(property))
      problem(`meanings for a property the list does not offer: ${property}`);
    for (const keyword of Object.keys(meanings)) {
      if (property !== '*' && !byName.get(property)?.items.includes(keyword))
        problem(`meaning for a value ${property} does not offer: ${keyword}`);
    }
  }
  for (const e of entries) {
    const own = vocabulary.values[e.name] ?? {};
    for (const item of e.items) {
      const meaning = own[item] ?? shared[item];
      if (meaning && item !== '')
        rows.push([e.name, item, meaning]);
    }
  }
  return rows;
}

// --- Selectors and colours ------------------------------------------------------------------------------------

function buildSelectors() {
  const items = [...vocabulary.selectorList];
  const rows = vocabulary.selectorDescriptions.map((r) => [r.texts, r.description]);
  const descriptions = new Set(rows.map((r) => r[1]));
  const texts = new Set(rows.flatMap((r) => r[0]));
  for (const s of vocabulary.selectors) {
    if (items.some((i) => i.trim().toLowerCase() === s.text.toLowerCase()))
      problem(`selector offered twice: ${s.text}`);
    if (descriptions.has(s.description))
      problem(`selector description used twice: ${s.description}`);
    if (texts.has(s.text))
      problem(`selector described twice: ${s.text}`);
    items.push(s.text);
    rows.push([[s.text], s.description]);
    descriptions.add(s.description);
    texts.add(s.text);
  }
  return { items, rows };
}

function buildColors() {
  const list = [...vocabulary.colorList];
  const rows = vocabulary.colorDescriptions.map((r) => [r.name, r.description]);
  const leaves = leavesOf(mdnSyntaxes['named-color'].syntax);
  const colorBase = leavesOf(mdnSyntaxes['color-base'].syntax.replace('<named-color>', ''));
  const names = [...leaves.keywords, ...colorBase.keywords, 'currentcolor'];
  const known = new Set(list);
  const used = new Set();
  for (const name of names) {
    if (known.has(name))
      continue;
    const japanese = vocabulary.colorNames[name];
    if (!japanese)
      problem(`Japanese name missing for the colour ${name}`);
    list.push(name);
    rows.push([name, japanese ?? '']);
    known.add(name);
    used.add(name);
  }
  for (const name of Object.keys(vocabulary.colorNames)) {
    if (!used.has(name))
      problem(`not a colour name the list adds: ${name}`);
  }
  return { list, rows };
}

// --- Output ---------------------------------------------------------------------------------------------------

function cpp(text) {
  return 'u"' + text.replace(/\\/gu, '\\\\').replace(/"/gu, '\\"') + '"';
}

function header(what) {
  return [
    `// ${what}`,
    `// Generated by tools/catalog/generate.mjs from mdn-data ${mdnVersion} and src/catalog/vocabulary.json.`,
    '// Do not edit: change the generator or the vocabulary and run it again.',
    '// clang-format off',
    '',
  ];
}

function writeProperties(entries, meanings) {
  const lines = header('The property box: names, captions, value items, kinds and unit families.');
  entries.forEach((e, i) => {
    if (e.items.length > 0)
      lines.push(`constexpr auto kValues${i} = std::to_array<Text>({${e.items.map(cpp).join(', ')}});`);
  });
  lines.push('', 'constexpr auto kProperties = std::to_array<PropertyEntry>({');
  entries.forEach((e, i) => {
    const values = e.items.length > 0 ? `kValues${i}` : '{}';
    lines.push(`    {${cpp(e.name)}, ${cpp(e.propertyCaption)}, ${cpp(e.valueCaption)}, ${values}, Kind::${kindNames[e.kind]}, ` +
               `Units::${unitNames[e.units]}},`);
  });
  lines.push('});', '', '// The Japanese meanings of keyword values, by property.', 'constexpr auto kValueMeanings = std::to_array<ValueMeaning>({');
  for (const [property, value, meaning] of meanings)
    lines.push(`    {${cpp(property)}, ${cpp(value)}, ${cpp(meaning)}},`);
  lines.push('});', '// clang-format on', '');
  return lines.join('\n');
}

function writeSelectors({ items, rows }) {
  const width = Math.max(...rows.map((r) => r[0].length));
  const lines = header('The selector box and the selector descriptions.');
  lines.push('constexpr auto kSelectorItems = std::to_array<Text>({');
  for (const item of items)
    lines.push(`    ${cpp(item)},`);
  lines.push('});', '', 'constexpr auto kSelectorRows = std::to_array<SelectorRow>({');
  for (const [texts, description] of rows) {
    if (texts.length > width)
      problem(`too many texts in one selector row: ${texts}`);
    lines.push(`    {{${texts.map(cpp).join(', ')}}, ${cpp(description)}},`);
  }
  lines.push('});', '// clang-format on', '');
  return lines.join('\n');
}

function writeColors({ list, rows }) {
  const lines = header('The colour names of the colour properties and the colour descriptions.');
  lines.push('constexpr auto kColorNames = std::to_array<Text>({');
  for (const name of list)
    lines.push(`    ${cpp(name)},`);
  lines.push('});', '', 'constexpr auto kColorRows = std::to_array<ColorRow>({');
  for (const [name, description] of rows)
    lines.push(`    {${cpp(name)}, ${cpp(description)}},`);
  lines.push('});', '// clang-format on', '');
  return lines.join('\n');
}

const properties = buildProperties();
const outputs = {
  'PropertyTable.inc': writeProperties(properties, buildMeanings(properties)),
  'SelectorTable.inc': writeSelectors(buildSelectors()),
  'ColorTable.inc': writeColors(buildColors()),
};
if (problems.length > 0) {
  for (const p of problems)
    console.error(`vocabulary.json: ${p}`);
  process.exit(1);
}
fs.mkdirSync(outDir, { recursive: true });
for (const [file, text] of Object.entries(outputs))
  fs.writeFileSync(path.join(outDir, file), text);
if (process.argv.includes('--list')) {
  for (const e of properties)
    console.log(`${e.name}\t${e.kind}\t${e.units}\t${e.items.join(' ')}`);
}
