// The site around Listavo: opens programs, disk and tape images and text
// listings (button, drop or paste), shows the page made of one in a frame and
// saves it, as text, or a whole image as a zipped site. Messages appear in the
// page itself and are read out by screen readers.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  let OPTION_IDS = [];  // the boxes' ids, the options' names: made from Listavo.options
  const STORE_KEY = 'listavo.options';
  const SAMPLE_NAME = 'HelloWorld';
  const PASTED_NAME = 'pasted.txt';
  const NO_PROGRAM = 'Open a Commodore BASIC program!';

  // The program shown: { bytes, fileName, label, text, prg, entry }. `text`
  // marks a listing in plain text, tokenized for the machine chosen into
  // `prg`; `entry` a program out of `image`, the image last opened.
  let program = null;
  let image = null;
  let page = '';
  let pageBytes = null;  // the page's UTF-8 bytes, for a blob or a download
  let previewUrl = null;
  // Where the reader was in the frame, kept over a change of options that reloads it.
  let keepPlace = null;
  // The frame shows a page that an option change may update in place.
  let inPlace = false;
  let shownParts = null;  // { head } of the page it shows, as loaded or updated since
  let shownLines = null;  // the body's lines the frame's elements were made of
  let lineElements = null;  // the frame's element of each of shownLines, in blocks or not (see groupLines)
  const blockSheets = new WeakMap();  // frame document -> { sheet, text, wraps, far, near, job } (see layOutBlocks, drawOnlyNear)

  // `code`: the core's name for why a load was refused, kept on the box for scripts.
  function showMessage(text, kind, code = '') {
    const box = $('message');
    box.textContent = text;
    box.dataset.code = code;
    box.className = 'message' + (kind === 'information' ? ' information' : '');
    box.hidden = !text;
  }

  // Screen readers hear what changed, once.
  function announce(text) {
    const live = $('announce');
    live.textContent = '';
    requestAnimationFrame(() => { live.textContent = text; });
  }

  // On a phone the result lies below the controls: bring it up where the user
  // looks, unless its top is already in sight.
  function bringResultIntoView() {
    const top = $('result').getBoundingClientRect().top;
    if (top < 0 || top > window.innerHeight * 0.5) $('result').scrollIntoView({ block: 'start' });
  }

  function currentOptions() {
    // The preview and the download are the page that carries its own font.
    const o = { singleFile: true, machine: $('machine').value, [Listavo.checksums.name]: $(Listavo.checksums.name).value };
    for (const id of OPTION_IDS) o[id] = $(id).checked;
    return o;
  }

  const machineTitle = (key) => (Listavo.machines.find((m) => m.key === key) || { title: key }).title;

  function restoreOptions() {
    let stored = {};
    try {
      stored = JSON.parse(localStorage.getItem(STORE_KEY) || '{}') || {};
    } catch (e) { /* no storage, or unreadable: the defaults */ }
    for (const id of OPTION_IDS) {
      $(id).checked = typeof stored[id] === 'boolean' ? stored[id] : Listavo.defaults[id];
    }
    const choice = $('machine');
    // Each machine followed by its extensions and other BASIC versions, indented.
    for (const m of Listavo.machines) choice.add(new Option((m.base === m.key ? '' : '\u2003') + m.title, m.key));
    choice.value = Listavo.machines.some((m) => m.key === stored.machine) ? stored.machine : Listavo.defaults.machine;
    const checksum = Listavo.checksums.name;
    $(checksum).value = Listavo.checksums.choices.some((c) => c.key === stored[checksum])
      ? stored[checksum] : Listavo.defaults[checksum];
  }

  function storeOptions() {
    const o = {};
    for (const id of OPTION_IDS) o[id] = $(id).checked;
    o.machine = $('machine').value;
    o[Listavo.checksums.name] = $(Listavo.checksums.name).value;
    try {
      localStorage.setItem(STORE_KEY, JSON.stringify(o));
    } catch (e) { /* private mode and the like: options last for this visit */ }
  }

  // A message that does not name the file yet gets its name in front, as the
  // command line prints it.
  function named(fileName, text) {
    return text.startsWith(fileName) ? text : `${fileName}: ${text}`;
  }

  function frameDocument() {
    try {
      return $('preview').contentDocument;
    } catch (e) {
      return null;  // a frame we may not reach into (file:// in some browsers)
    }
  }

  // Links out of the preview open beside the site.
  function targetLinks(root) {
    for (const a of root.querySelectorAll('a[href]')) {
      if (!a.getAttribute('href').startsWith('#')) {
        a.target = '_blank';
        a.rel = 'noopener';
      }
    }
  }

  // Links to line numbers scroll the frame alone: following them as fragments
  // would scroll the site too, down to the frame.
  function wireFrameLinks(doc) {
    doc.addEventListener('click', (e) => {
      const a = e.target.closest && e.target.closest('a[href^="#"]');
      if (!a) return;
      e.preventDefault();
      const id = decodeURIComponent(a.getAttribute('href').slice(1));
      const target = doc.getElementById(id) || doc.getElementsByName(id)[0];
      const scroller = doc.scrollingElement;
      if (target && scroller) scroller.scrollTop += target.getBoundingClientRect().top;
    });
  }

  // Tells whoever waits (tests, the benchmark) that the preview shows the page.
  function previewShown() {
    $('preview').dispatchEvent(new Event('previewshown'));
  }

  function frameLoaded() {
    const doc = frameDocument();
    if (!doc || !doc.body) return;
    targetLinks(doc);
    wireFrameLinks(doc);
    wireDrop(doc);
    // An empty frame (about:blank before the first page) is no preview to update.
    inPlace = doc.body.childElementCount > 0;
    groupLines(doc);
    layOutBlocks(doc);
    if (keepPlace) restorePlace(doc, keepPlace);
    keepPlace = null;
    previewShown();
  }

  // The listing's lines go into blocks of LINES_A_BLOCK, each laid out and
  // drawn only while in sight: a change of style on a long program then
  // styles, lays out and paints the blocks in sight, not ten thousand
  // lines, and the browser weighs a hundred blocks where it would weigh every
  // line. Blocks are the frame's alone (the page saved has none); its
  // other elements stay where they were.
  const LINES_A_BLOCK = 25;
  const BLOCK = 'listavo-lines';

  function groupLines(doc) {
    lineElements = [...doc.body.children];
    let block = null, count = 0;
    for (const e of lineElements) {
      if (e.localName !== 'pre') {
        block = null;
        continue;
      }
      if (!block || count === LINES_A_BLOCK) {
        block = doc.createElement(BLOCK);
        e.before(block);
        count = 0;
      }
      // With the line end after it, so that the body's nodes keep their order.
      const end = e.nextSibling;
      block.append(e);
      if (end && end.nodeType === Node.TEXT_NODE) block.append(end);
      ++count;
    }
  }

  // The element of one line: itself, or its block's child that holds it.
  function lineElementOf(doc, e) {
    while (e && e.parentElement && e.parentElement !== doc.body && e.parentElement.localName !== BLOCK) e = e.parentElement;
    return e;
  }

  // The first line that `passed` says is not past, from the top: blocks
  // wholly above `y` are passed over by their own boxes, which a block
  // out of sight has without laying its lines out.
  function firstLine(doc, y, passed) {
    const top = doc.body.children;
    const bisect = (list, past) => {
      let low = 0, high = list.length;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (past(list[middle].getBoundingClientRect())) low = middle + 1;
        else high = middle;
      }
      return low;
    };
    for (let i = bisect(top, (r) => r.bottom <= y); i < top.length; ++i) {
      const e = top[i];
      if (e.localName !== BLOCK) {
        if (!passed(e.getBoundingClientRect())) return e;
        continue;
      }
      const k = bisect(e.children, passed);
      if (k < e.children.length) return e.children[k];
    }
    return null;
  }

  // The reader's place: the first line at least partly in sight and how far
  // its top is from the frame's, so that the same line stays put however the
  // options change the lines' heights.
  function placeIn(doc) {
    const s = doc && doc.scrollingElement;
    if (!s || !doc.body || !lineElements) return null;
    const indexOf = (e) => (e ? lineElements.indexOf(e) : lineElements.length);
    const first = firstLine(doc, 0, (r) => r.bottom <= 0);
    const line = first && first.querySelector('[id]');
    // And the first line below the frame's bottom.
    const end = indexOf(firstLine(doc, s.clientHeight, (r) => r.top < s.clientHeight));
    const box = first ? first.getBoundingClientRect() : null;
    return { index: indexOf(first), end, count: lineElements.length, id: line ? line.id : '', offset: box ? box.top : 0,
      // How much of a line cut by the frame's top is above it, as a share of its height.
      above: box && box.top < 0 && box.height > 0 ? -box.top / box.height : 0,
      top: s.scrollHeight ? s.scrollTop / s.scrollHeight : 0, left: s.scrollLeft / (s.scrollWidth || 1) };
  }

  function restorePlace(doc, place) {
    const s = doc.scrollingElement;
    if (!s) return;
    s.scrollLeft = place.left * s.scrollWidth;
    // By its line number's anchor, or, where lines have none (links off),
    // by its place among as many lines as before.
    const line = place.id && doc.getElementById(place.id);
    const block = line ? lineElementOf(doc, line) : (lineElements && lineElements.length === place.count && lineElements[place.index]);
    // A line cut by the top keeps the same share of itself above it, however tall it is now.
    if (block) {
      const box = block.getBoundingClientRect();
      s.scrollTop += box.top - (place.above ? -place.above * box.height : place.offset);
    }
    else s.scrollTop = place.top * s.scrollHeight;
  }

  // A block out of sight is as tall as its lines were when last drawn, or
  // one row a line before that. A block drawn only in sight clips what
  // overflows it, and unbroken lines must overflow the frame for it to
  // scroll sideways: where lines do not break, each block is as wide as its
  // longest line, in the cells of the lines' font: the blocks of `near`
  // (the lines in sight) at once, the rest while the browser is idle. The
  // download knows nothing of this sheet.
  function layOutBlocks(doc, near = null) {
    const view = doc.defaultView;
    if (!view || !view.CSSStyleSheet || !('adoptedStyleSheets' in doc)) return;
    let blocks = blockSheets.get(doc);
    if (!blocks) {
      blocks = { sheet: new view.CSSStyleSheet(), text: '', wraps: true, far: new view.CSSStyleSheet(), near: [], job: 0 };
      blockSheets.set(doc, blocks);
    }
    // The page's own rule for its lines says how they break, how tall a row is and the cell.
    let lineRule = null;
    for (const sheet of doc.styleSheets) {
      for (const rule of sheet.cssRules) if (rule.selectorText === 'pre') lineRule = rule;
    }
    const look = lineRule ? lineRule.style : { whiteSpace: '', lineHeight: '', fontFamily: '', fontSize: '' };
    // Without a word of its own, a pre does not wrap.
    const wraps = ['normal', 'pre-wrap', 'pre-line', 'break-spaces'].includes(look.whiteSpace);
    const row = parseFloat(look.lineHeight) || 16;
    let text = `${BLOCK} { display: block; content-visibility: auto; ` +
      `contain-intrinsic-block-size: auto ${row * LINES_A_BLOCK}px; }\n`;
    if (!wraps) {
      // A cell to spare: a line's last cell is never cut.
      text += `${BLOCK} { font-family: ${look.fontFamily || 'monospace'}; font-size: ${look.fontSize || '16px'}; ` +
        'width: max(100%, calc((var(--cells, 0) + 1) * 1ch)); }\n';
    }
    if (text !== blocks.text) {
      blocks.sheet.replaceSync(text);
      blocks.text = text;
    }
    if (doc.adoptedStyleSheets[0] !== blocks.sheet) doc.adoptedStyleSheets = [blocks.sheet, blocks.far];
    blocks.wraps = wraps;
    if (wraps || !lineElements) return;
    if (!near) return fitBlocks(doc, lineElements);
    fitBlocks(doc, lineElements.slice(Math.max(0, near.first - LINES_A_BLOCK), near.last + LINES_A_BLOCK));
    // The rest once the frame with the lines in sight is painted.
    const all = lineElements;
    afterPaint(() => whenIdle(() => lineElements === all && fitBlocks(doc, all)));
  }

  // Where lines do not break, sizes the blocks of `elements` to their longest
  // line: one character a cell.
  function fitBlocks(doc, elements) {
    const blocks = blockSheets.get(doc);
    if (!blocks || blocks.wraps) return;
    const seen = new Set();
    for (const e of elements) {
      const block = e.parentElement;
      if (!block || block.localName !== BLOCK || seen.has(block)) continue;
      seen.add(block);
      let cells = 0;
      for (const line of block.children) cells = Math.max(cells, line.textContent.length);
      if (block.style.getPropertyValue('--cells') !== String(cells)) block.style.setProperty('--cells', String(cells));
    }
  }

  // While the options change, the frame draws only the blocks of the lines
  // `first` to `last` (those in sight), and those that alsoDraw adds: left
  // to itself, the browser styles and lays out again every block it drew
  // last, well beyond the frame's edges, before the first frame at the new
  // sizes. The others are drawn as before once that frame is painted.
  const NEAR = 'data-near';
  function drawOnlyNear(doc, first, last) {
    const blocks = blockSheets.get(doc);
    if (!blocks || !lineElements) return;
    for (const block of blocks.near) block.removeAttribute(NEAR);
    blocks.near = [];
    alsoDraw(doc, first, last);
    if (!blocks.job) blocks.far.replaceSync(`${BLOCK}:not([${NEAR}]) { content-visibility: hidden; }`);
    const job = ++blocks.job;
    afterPaint(() => {
      if (blocks.job !== job) return;
      blocks.job = 0;
      blocks.far.replaceSync('');
      for (const block of blocks.near) block.removeAttribute(NEAR);
      blocks.near = [];
    });
  }

  // Runs `fn` once the frame now being made is painted.
  function afterPaint(fn) {
    requestAnimationFrame(() => setTimeout(fn));
  }

  // Runs `fn` when the browser is idle, handing it the time left, at the
  // latest after `wait` ms; after 50 ms where the browser cannot tell.
  function whenIdle(fn, wait) {
    return window.requestIdleCallback ? requestIdleCallback(fn, wait ? { timeout: wait } : {}) : setTimeout(fn, 50);
  }

  // The blocks of the lines `first` to `last` drawn too, while drawOnlyNear holds.
  function alsoDraw(doc, first, last) {
    const blocks = blockSheets.get(doc);
    if (!blocks || !lineElements) return;
    for (const e of lineElements.slice(Math.max(0, first), Math.max(0, last + 1))) {
      const block = e.parentElement;
      if (block && block.localName === BLOCK && !block.hasAttribute(NEAR)) {
        block.setAttribute(NEAR, '');
        blocks.near.push(block);
      }
    }
  }

  // A page's text in two: up to its body, and from there.
  function pageParts(text) {
    const at = text.indexOf('<body');
    return at < 0 ? null : { head: text.slice(0, at), body: text.slice(at) };
  }

  // A style sheet's text cut into its rules' texts, at the braces that close
  // them: our pages' sheets have no nested rules, and no brace in a string.
  function ruleTexts(text) {
    const rules = [];
    let depth = 0, start = 0;
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (c === '{') ++depth;
      else if (c === '}' && --depth === 0) {
        rules.push(text.slice(start, i + 1).trim());
        start = i + 1;
      }
    }
    return depth === 0 && !text.slice(start).trim() ? rules : null;
  }

  // Brings a style sheet of the frame from the text `was` to `text` rule by
  // rule: a rule left alone stays the same object, and the font rule, left
  // alone, keeps its font decoded. A new style element would decode it
  // again, and the listing would show blank until then. Options that add or
  // drop rules (links, colours, cross-references) keep the rules before and
  // after those alone. Rules are compared as texts: the font rule's is long,
  // and is neither parsed nor written out again.
  function patchStyle(style, wasText, text) {
    const sheet = style.sheet;
    const was = ruleTexts(wasText), now = ruleTexts(text);
    if (!sheet || !was || !now || was.length !== sheet.cssRules.length) return false;
    let head = 0, tail = 0;
    while (head < was.length && head < now.length && was[head] === now[head]) ++head;
    while (tail < was.length - head && tail < now.length - head &&
      was[was.length - 1 - tail] === now[now.length - 1 - tail]) ++tail;
    // Between them, rule for rule where both have one, then the rest dropped or added.
    const wasEnd = was.length - tail, nowEnd = now.length - tail;
    try {
      let i = head;
      for (; i < wasEnd && i < nowEnd; ++i) {
        if (was[i] === now[i]) continue;
        sheet.deleteRule(i);
        sheet.insertRule(now[i], i);
      }
      for (let k = wasEnd - 1; k >= i; --k) sheet.deleteRule(k);
      for (let k = i; k < nowEnd; ++k) sheet.insertRule(now[k], k);
    } catch (e) {
      return false;  // a rule the browser does not take: the page is loaded afresh
    }
    return sheet.cssRules.length === now.length;
  }

  // A patched style element still holds the text it was loaded with, while its
  // sheet holds the rules last patched in: what it shows is this text.
  const styleTexts = new WeakMap();  // style element -> the text its rules are now

  // The text of a head's one style element, as its textContent has it, and
  // the rest of the head; null for a head of another shape.
  function styleCut(head) {
    const open = head.indexOf('<style'), close = head.indexOf('</style>');
    if (open < 0 || close < open || head.indexOf('<style', open + 1) >= 0) return null;
    const start = head.indexOf('>', open) + 1;
    return { style: head.slice(start, close).replace(/\r\n?/g, '\n'), rest: head.slice(0, start) + head.slice(close) };
  }

  // `wasText`: the head the frame shows.
  function updateHead(doc, headText, wasText) {
    // Options change the style alone: its rules are patched without parsing
    // the head, which carries the font.
    const now = styleCut(headText), was = styleCut(wasText);
    const styles = doc.head.getElementsByTagName('style');
    if (now && was && now.rest === was.rest && styles.length === 1) {
      const style = styles[0], shown = styleTexts.get(style) ?? style.textContent;
      if (shown === now.style) return true;
      if (!patchStyle(style, shown, now.style)) return false;
      styleTexts.set(style, now.style);
      return true;
    }
    const fresh = new DOMParser().parseFromString(headText, 'text/html');
    const oldHead = doc.head.children, newHead = fresh.head.children;
    if (oldHead.length !== newHead.length) return false;
    for (let i = newHead.length - 1; i >= 0; --i) {
      const [was, now] = [oldHead[i], newHead[i]];
      if (was.localName === 'style' && now.localName === 'style') {
        const text = now.textContent, wasText = styleTexts.get(was) ?? was.textContent;
        if (wasText === text) continue;
        if (!patchStyle(was, wasText, text)) return false;
        styleTexts.set(was, text);
      } else if (!was.isEqualNode(now)) {
        was.replaceWith(doc.adoptNode(now));
      }
    }
    for (const { name, value } of fresh.documentElement.attributes) doc.documentElement.setAttribute(name, value);
    return true;
  }

  // The body's elements as the page's text has them, one a line, between
  // "<body>" and "</body>"; null for a text of another shape.
  function bodyLines(bodyText) {
    const lines = bodyText.split('\r\n');
    const end = lines.lastIndexOf('</body>');
    return lines[0] === '<body>' && end > 0 ? lines.slice(1, end) : null;
  }

  // Replaces the body's elements at `indexes` with those of `lines`, parsed
  // in one go. False when the text does not give one element a line.
  function replaceLines(doc, lines, indexes) {
    if (!indexes.length) return true;
    const template = doc.createElement('template');
    template.innerHTML = indexes.map((i) => lines[i]).join('');
    const fresh = [...template.content.children];
    if (fresh.length !== indexes.length) return false;
    for (let k = 0; k < indexes.length; ++k) {
      const i = indexes[k];
      targetLinks(fresh[k]);
      lineElements[i] = refill(lineElements[i], fresh[k]);
      shownLines[i] = lines[i];
    }
    fitBlocks(doc, indexes.map((i) => lineElements[i]));
    return true;
  }

  // Makes the body's element `was` the element `now`, and returns the one
  // that stays. Its contents and attributes move into it, so that the
  // elements stay the same: replacing one would have the browser look at
  // every sibling after it again.
  function refill(was, now) {
    if (was.localName !== now.localName) {
      was.replaceWith(now);
      return now;
    }
    for (const { name } of [...was.attributes]) if (!now.hasAttribute(name)) was.removeAttribute(name);
    for (const { name, value } of now.attributes) if (was.getAttribute(name) !== value) was.setAttribute(name, value);
    was.replaceChildren(...now.childNodes);
    return was;
  }

  // Lines out of sight are replaced after the preview is drawn, a slice at a
  // time while the browser is idle, so that an option change on a long
  // program draws the lines in sight at once; `done` runs when the body is
  // the page's. A later change cancels the rest: its own comparison picks up
  // the lines still waiting.
  const LINES_A_SLICE = 200;
  let pendingLines = null;
  function replaceLater(doc, lines, indexes, done) {
    const job = { cancelled: false };
    pendingLines = job;
    let from = 0;
    const step = (deadline) => {
      if (job.cancelled) return;
      // New lines above the place, not yet drawn, count one row each until
      // they are: the reader's line is put back where it was.
      const place = placeIn(doc);
      do {
        const slice = indexes.slice(from, from + LINES_A_SLICE);
        from += LINES_A_SLICE;
        if (!replaceLines(doc, lines, slice)) {
          // Not one element a line after all: the whole body, once.
          replaceBody(doc, lines);
          from = indexes.length;
        }
      } while (from < indexes.length && deadline && deadline.timeRemaining() > 8);
      if (place) restorePlace(doc, place);
      if (from < indexes.length) whenIdle(step, 500);
      else done();
    };
    // Not before the frame with the lines in sight is painted: an idle
    // moment before it would hold it back.
    afterPaint(() => whenIdle(step, 500));
  }

  // A few lines added or dropped (the program offered, in a line of its
  // own): the body's other elements stay, so that the comparison line by
  // line that follows pairs each with its own. False when more than a few
  // lines differ in the middle.
  function spliceLines(doc, lines) {
    if (lineElements.length !== shownLines.length) return false;
    let head = 0, tail = 0;
    while (head < lines.length && head < shownLines.length && lines[head] === shownLines[head]) ++head;
    while (tail < lines.length - head && tail < shownLines.length - head &&
      lines[lines.length - 1 - tail] === shownLines[shownLines.length - 1 - tail]) ++tail;
    const was = shownLines.length - head - tail, now = lines.length - head - tail;
    if (was + now > LINES_A_SLICE) return false;
    const template = doc.createElement('template');
    template.innerHTML = lines.slice(head, head + now).join('');
    const fresh = [...template.content.children];
    if (fresh.length !== now) return false;
    // Beside the lines kept, in their blocks.
    const after = lineElements[head + was], before = lineElements[head - 1];
    for (const e of fresh) targetLinks(e);
    if (after) after.before(...fresh);
    else if (before) before.after(...fresh);
    else doc.body.append(...fresh);
    for (const e of lineElements.splice(head, was, ...fresh)) e.remove();
    shownLines.splice(head, was, ...lines.slice(head, head + now));
    fitBlocks(doc, fresh);
    return true;
  }

  function replaceBody(doc, lines) {
    const body = doc.adoptNode(new DOMParser().parseFromString(`<!DOCTYPE html><body>${lines.join('\r\n')}</body>`, 'text/html').body);
    targetLinks(body);
    doc.body.replaceWith(body);
    shownLines = lines.slice();
    groupLines(doc);
    fitBlocks(doc, lineElements);
  }

  // Replaces what differs between the page the frame shows and `text`, in
  // place: reloading the frame would decode the font inside the page again
  // and lay the whole listing out twice, and it loses the reader's place.
  // Several options change only the style, others only the lines; the lines
  // in sight come first. Every page has the same head elements; a head of
  // another shape reloads instead. `done` runs once the frame shows all of
  // the page.
  function updateInPlace(text, done) {
    const doc = inPlace && frameDocument();
    const parts = pageParts(text);
    const lines = parts && bodyLines(parts.body);
    if (!doc || !doc.head || !doc.body || !lines || !shownParts || !shownLines) return false;
    return updateFrame(doc, placeIn(doc), parts.head, lines, 0, done);
  }

  // Shows the style of `text` and its lines in sight, the only listing lines
  // of it converted (the others are empty lines, which leave the lines shown
  // as they are). The rest follows through updateInPlace.
  function updateInSight(text, place) {
    const doc = inPlace && frameDocument();
    const parts = pageParts(text);
    const lines = parts && bodyLines(parts.body);
    if (!doc || !doc.head || !doc.body || !lines || !shownParts || !shownLines) return false;
    // The listing's lines follow the heading's, which the program offered adds to.
    const listed = shownLines.findIndex((line) => line.startsWith('<pre'));
    const listedNow = lines.findIndex((line) => line === '' || line.startsWith('<pre'));
    if (listed < 0 || listedNow < 0 || lines.length - listedNow !== shownLines.length - listed) return false;
    const shift = listedNow - listed;
    const merged = lines.map((line, i) => (i < listedNow || line ? line : shownLines[i - shift]));
    return updateFrame(doc, place, parts.head, merged, shift, () => {});
  }

  // Brings the frame from the page it shows to one of `head` and `lines`:
  // the lines in sight at `place` first, then more while the frame's bottom
  // shows lines not replaced yet (the new ones may be shorter), the rest
  // while the browser is idle. `shift`: how many lines the heading has
  // gained since `place` was taken. `done` runs once the frame shows all of
  // `lines`.
  function updateFrame(doc, place, head, lines, shift, done) {
    if (pendingLines) pendingLines.cancelled = true;
    const around = linesAround(place);
    const first = around.first + shift, last = around.last + shift;
    const styleChanged = head !== shownParts.head;
    if (styleChanged) drawOnlyNear(doc, around.first, place ? place.end : around.last);
    if (styleChanged && !updateHead(doc, head, shownParts.head)) return false;
    shownParts = { head };
    const finish = (later) => {
      if (later.length) replaceLater(doc, lines, later, done);
      else done();
      return true;
    };
    const whole = () => {
      replaceBody(doc, lines);
      if (styleChanged) layOutBlocks(doc, { first, last });
      if (place) restorePlace(doc, place);
      return finish([]);
    };
    if (lines.length !== shownLines.length) spliceLines(doc, lines);
    if (lines.length !== shownLines.length || !lineElements || lineElements.length !== lines.length) return whole();
    const differ = [];
    for (let i = 0; i < lines.length; ++i) if (lines[i] !== shownLines[i]) differ.push(i);
    let end = (place ? place.end : around.last) + shift;
    if (!replaceLines(doc, lines, differ.filter((i) => i >= first && i <= end))) return whole();
    if (styleChanged) layOutBlocks(doc, { first, last });
    if (place) restorePlace(doc, place);
    const height = doc.scrollingElement ? doc.scrollingElement.clientHeight : 0;
    while (end < last && end + 1 < lineElements.length) {
      // A block whose top shows is drawn; a line below the frame's bottom ends it.
      const e = lineElements[end + 1];
      if (e.parentElement.localName === BLOCK && e.parentElement.getBoundingClientRect().top >= height) break;
      if (styleChanged) alsoDraw(doc, end + 1, end + 10);
      if (e.getBoundingClientRect().top >= height) break;
      const more = differ.filter((i) => i > end && i <= end + 10);
      end += 10;
      if (!replaceLines(doc, lines, more)) return whole();
    }
    return finish(differ.filter((i) => i < first || i > end));
  }

  // The body's lines in sight at `place` (the first of them stays on top)
  // and as many again after them, with ten to spare: the new lines may be
  // shorter.
  function linesAround(place) {
    const around = place ? place.index : 0;
    return { first: around, last: place ? place.end + (place.end - around) + 10 : LINES_A_BLOCK };
  }

  // Over file:// a blob page is of another origin than the site, which then
  // cannot keep its links inside the preview; a srcdoc page shares the site's.
  const SRCDOC = location.protocol === 'file:';

  // The frame's data-page is a blob address of the page shown, byte for byte
  // what "Download HTML file" saves. `same`: the page is the shown program's
  // under other options, which the frame can take in place.
  function showPage(text, bytes, same = false) {
    const frame = $('preview');
    const publish = () => {
      const old = previewUrl;
      previewUrl = URL.createObjectURL(new Blob([bytes], { type: 'text/html;charset=utf-8' }));
      frame.dataset.page = previewUrl;
      if (old) setTimeout(() => URL.revokeObjectURL(old), 1000);
    };
    // In place, the page's bytes wait until the frame shows all of it.
    if (same && updateInPlace(text, () => setTimeout(() => page === text && publish()))) {
      previewShown();
      return;
    }
    if (pendingLines) pendingLines.cancelled = true;
    publish();
    keepPlace = same ? placeIn(frameDocument()) : null;
    inPlace = false;
    lineElements = null;
    shownParts = pageParts(text);
    shownLines = shownParts && bodyLines(shownParts.body);
    if (SRCDOC) {
      frame.srcdoc = text;
    } else {
      // Elsewhere a blob address: the page is a document of its own, with its own address.
      frame.src = previewUrl;
    }
  }

  // A text is tokenized again when the machine changes: keywords, colour
  // names and load address are the machine's. The result carries the `prg`.
  // `lines`: { first, count } of the listing's lines, the only ones the page is to have.
  function convert(p, lines) {
    const options = currentOptions();
    if (p.entry !== undefined) return Listavo.convertEntry(image.bytes, image.fileName, p.entry, options, lines);
    return p.text ? Listavo.convertText(p.bytes, p.fileName, options, lines)
      : Listavo.convert(p.bytes, p.fileName, options, lines);
  }

  // The machine the program was listed as, and whether it was found (and why) or chosen.
  // A text listing has no load address: Automatic takes the Plus/4 for it.
  function showMachine(r, p) {
    $('machineFound').textContent = r.machineShown;
  }

  function updateButtons() {
    $('prgDownloadBtn').hidden = !(program && program.prg);
    $('siteDownloadBtn').hidden = !image;
    $('siteHint').hidden = !image;
    for (const button of [$('textDownloadBtn'), $('pictureDownloadBtn'), ...$('copyButtons').querySelectorAll('button')]) {
      button.disabled = !page;
    }
  }

  // Shows `p` when it converts; a refusal leaves the program shown before.
  // Returns whether it loaded.
  function load(p) {
    dropPendingPage();
    const r = convert(p);
    if (!r.ok) {
      refuse(named(p.fileName, r.message), r.kind, r.code);
      return false;
    }
    program = p;
    if (r.prg) p.prg = r.prg;
    page = r.page;
    pageBytes = r.pageBytes;
    showMachine(r, p);
    $('programName').textContent = p.label;
    showMessage('');
    showPage(page, pageBytes);
    updateButtons();
    return true;
  }

  function refuse(text, kind, code) {
    showMessage(text, kind || 'error', code);
    announce(text);
  }

  function loaded(p) {
    announce(`Loaded ${p.spoken || p.label}.`);
    bringResultIntoView();
  }

  function refresh() {
    storeOptions();
    if (!program) return;
    dropPendingPage();
    if (!showLinesInSightFirst()) convertPage();
  }

  function convertPage(r = convert(program)) {
    if (!r.ok) {
      refuse(named(program.fileName, r.message), r.kind);
      return;
    }
    if (r.prg) program.prg = r.prg;
    page = r.page;
    pageBytes = r.pageBytes;
    showMachine(r, program);
    showPage(page, pageBytes, true);
  }

  // On a long program an option change converts the lines in sight first and
  // shows them with the new style. The whole page follows after that frame
  // is painted, when the browser is idle, in two steps that each fit an idle
  // moment between frames (converting, then comparing and showing), so that
  // no frame waits for them; or at once when something needs it before (a
  // download, a copy).
  const LINES_IN_SIGHT_FIRST = 500;
  const CONVERT_MS = 10;  // about what converting the longest page takes
  const WAIT_AT_MOST_MS = 500;
  let pendingPage = null;  // { cancelled, converted }
  function showLinesInSightFirst() {
    const doc = inPlace && frameDocument();
    if (!doc || !shownLines || shownLines.length < LINES_IN_SIGHT_FIRST || !lineElements) return false;
    const listed = shownLines.findIndex((line) => line.startsWith('<pre'));
    const place = placeIn(doc);
    const sight = linesAround(place);
    const from = Math.max(sight.first, listed);
    if (listed < 0 || sight.last < from) return false;
    const r = convert(program, { first: from - listed, count: sight.last - from + 1 });
    if (!r.ok || !updateInSight(r.page, place)) return false;
    showMachine(r, program);
    previewShown();
    const job = { cancelled: false, converted: null };
    pendingPage = job;
    let waited = null;
    const step = (deadline) => {
      if (job.cancelled) return;
      waited ??= performance.now();
      const late = performance.now() - waited > WAIT_AT_MOST_MS;
      if (!job.converted) {
        if (!late && deadline && deadline.timeRemaining() < CONVERT_MS) return whenIdle(step);
        job.converted = convert(program);
        return whenIdle(step);
      }
      finishPage();
    };
    afterPaint(() => whenIdle(step));
    return true;
  }

  // The whole page, when only the lines in sight were shown so far.
  function finishPage() {
    const job = dropPendingPage();
    if (job) convertPage(job.converted || convert(program));
  }

  // Another program or other options: the page waiting is not theirs.
  function dropPendingPage() {
    const job = pendingPage;
    if (job) job.cancelled = true;
    pendingPage = null;
    return job;
  }

  // Each entry of an image is judged again as the machine chosen says.
  function changeMachine() {
    if (image) {
      const dir = Listavo.openImage(image.bytes, image.fileName, { machine: $('machine').value });
      if (dir && dir.ok) {
        image.dir = dir;
        showDirectory(dir);
        markCurrentEntry();
      }
    }
    refresh();
  }

  // ---- images --------------------------------------------------------------

  function markCurrentEntry() {
    for (const b of $('directory').querySelectorAll('button')) {
      const current = program && program.entry !== undefined && Number(b.dataset.entry) === program.entry;
      if (current) b.setAttribute('aria-current', 'true');
      else b.removeAttribute('aria-current');
    }
  }

  function entryProgram(line, fileName = image.fileName) {
    const label = `${fileName} › ${line.name}`;
    return { fileName: label, label, spoken: `${fileName}, ${line.spoken}`, entry: line.entry, file: line.file };
  }

  function loadEntry(line) {
    const p = entryProgram(line);
    if (load(p)) loaded(p);
    markCurrentEntry();
  }

  function showDirectory(dir) {
    $('imageTitle').textContent = dir.name;
    const list = $('directory');
    list.textContent = '';
    for (const line of dir.lines) {
      const item = document.createElement('li');
      if (line.entry >= 0 && line.ok) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'entry';
        button.dataset.entry = line.entry;
        button.textContent = line.text;
        button.addEventListener('click', () => loadEntry(line));
        item.appendChild(button);
        const machine = document.createElement('span');
        machine.className = 'machine';
        machine.textContent = machineTitle(line.machine);
        item.appendChild(machine);
      } else {
        const text = document.createElement('span');
        text.className = 'line';
        text.textContent = line.text;
        item.appendChild(text);
        if (line.entry >= 0) {
          item.className = 'greyed';
          const reason = document.createElement('span');
          reason.className = 'reason';
          reason.textContent = line.reason;
          item.appendChild(reason);
        }
      }
      list.appendChild(item);
    }
    $('imagePanel').hidden = false;
  }

  function openImage(bytes, fileName, dir) {
    const previous = image;
    image = { bytes, fileName, dir };
    const first = dir.lines.find((l) => l.entry >= 0 && l.ok);
    if (!first) {
      // Nothing to show: the program before stays, and so does its image.
      image = previous;
      const why = dir.note || 'no BASIC program on it.';
      refuse(named(fileName, why), dir.note ? 'error' : 'information');
      return;
    }
    const p = entryProgram(first, fileName);
    if (!load(p)) {
      image = previous;
      return;
    }
    showDirectory(dir);
    markCurrentEntry();
    if (dir.note) showMessage(dir.note, 'error');
    announce(`Opened ${fileName}: ${dir.lines.filter((l) => l.entry >= 0 && l.ok).length} BASIC programs. Loaded ${first.spoken}.`);
    bringResultIntoView();
  }

  function leaveImage() {
    image = null;
    $('imagePanel').hidden = true;
    $('directory').textContent = '';
    updateButtons();
  }

  // ---- opening ---------------------------------------------------------------

  function openText(textBytes, fileName, label) {
    openProgram({ bytes: textBytes, text: true, fileName, label });
  }

  // A program of its own, not out of an image: the image's directory goes
  // once the program has loaded.
  function openProgram(p) {
    if (!load(p)) return;
    leaveImage();
    loaded(p);
  }

  function openBytes(bytes, fileName) {
    if (Listavo.isTextListing(fileName)) return openText(bytes, fileName, fileName);
    const dir = Listavo.openImage(bytes, fileName, { machine: $('machine').value });
    if (dir && !dir.ok) return refuse(named(fileName, dir.message), dir.kind);
    if (dir) return openImage(bytes, fileName, dir);
    openProgram({ bytes, fileName, label: fileName });
  }

  async function openFile(file) {
    let bytes;
    try {
      // Longer files than any program, image or listing are refused by their length alone.
      const limit = Math.max(Listavo.readLimit, Listavo.imageReadLimit, Listavo.textReadLimit);
      bytes = new Uint8Array(await file.slice(0, limit).arrayBuffer());
    } catch (e) {
      refuse('Error reading file ' + file.name, 'error');
      bringResultIntoView();
      return;
    }
    openBytes(bytes, file.name);
    if ($('message').hidden === false) bringResultIntoView();
  }

  function openFiles(files) {
    if (!files || files.length === 0) return;
    if (files.length > 1) {
      refuse(`Drop one file at a time: ${files.length} files were dropped.`, 'error');
      bringResultIntoView();
      return;
    }
    openFile(files[0]);
  }

  function openPasted(text) {
    $('pasteText').value = text;
    if (!text.trim()) {
      refuse('The box is empty: paste or type the lines of a BASIC program first.', 'error');
      return;
    }
    openText(new TextEncoder().encode(text), PASTED_NAME, 'Pasted listing');
  }

  async function pasteFromClipboard() {
    try {
      openPasted(await navigator.clipboard.readText());
    } catch (e) {
      refuse('The browser did not hand over the clipboard: paste into the box (Ctrl+V) and choose "Convert the text".',
        'information');
      $('pastePanel').open = true;
      $('pasteText').focus();
    }
  }

  // ---- saving ----------------------------------------------------------------

  // The file name without its extension, as the command line names its pages.
  function programName(fileName) {
    const dot = fileName.lastIndexOf('.');
    return dot > 0 ? fileName.slice(0, dot) : fileName;
  }

  function baseName() {
    return program.file || programName(program.fileName);
  }

  function save(bytes, fileName, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = fileName;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function needProgram() {
    finishPage();
    if (program && page) return true;
    refuse(NO_PROGRAM, 'error');
    return false;
  }

  function download() {
    if (needProgram()) save(pageBytes, baseName() + '.html', 'text/html');
  }

  // The text form, warning as the command line does when it leaves bytes out.
  function programText() {
    const r = convert(program);
    if (r.bytesAfter) {
      showMessage(`${program.fileName}: warning: the ${r.bytesAfter} bytes after the program's end (machine code?) ` +
        'are not in the text', 'information');
    }
    return r.text;
  }

  function downloadText() {
    if (needProgram()) save(new TextEncoder().encode(programText()), baseName() + '.txt', 'text/plain');
  }

  // Puts `text` on the clipboard and says `done`; `instead` names what to use
  // when the browser does not allow it.
  async function copy(text, done, instead) {
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      // Without the asynchronous clipboard (file://, older browsers) a selected box still copies.
      const box = document.createElement('textarea');
      box.value = text;
      box.setAttribute('readonly', '');
      box.className = 'visually-hidden';
      document.body.appendChild(box);
      box.select();
      const copied = document.execCommand && document.execCommand('copy');
      box.remove();
      if (!copied) {
        refuse(`The browser did not allow copying: ${instead}`, 'error');
        return;
      }
    }
    announce(done);
  }

  // A Copy button's output as the command line writes it, put on the clipboard.
  async function copyOutput(output) {
    if (!needProgram()) return;
    const text = output.flag === 'text' ? programText() : convert(program)[output.flag];
    await copy(text, `The listing was copied ${output.copiedAs}.`, 'use "Download HTML file" or "Download as text" instead.');
  }

  // The file picker offers the kinds of file the core opens: its patterns as
  // extensions, each '?' as every digit ("*.p0?": .p00 to .p09).
  function acceptList(patterns) {
    let all = patterns.filter((p) => p.startsWith('*.')).map((p) => p.slice(1));
    while (all.some((p) => p.includes('?'))) {
      all = all.flatMap((p) => (p.includes('?') ? [...'0123456789'].map((d) => p.replace('?', d)) : [p]));
    }
    return all.join(',');
  }

  // The option boxes and Copy buttons, one per row of the core's tables.
  function buildControls() {
    $('fileInput').accept = acceptList(Listavo.openablePatterns);
    const options = $('options');
    for (const group of ['view', 'export']) {
      for (const o of Listavo.options) {
        // The site's pages always carry their font: no box about a font file.
        if (o.group !== group || o.fontFile) continue;
        const label = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.id = o.name;
        label.append(box, ' ' + o.caption);
        options.append(label);
        if (o.note) {
          const hint = document.createElement('p');
          hint.className = 'hint';
          hint.id = o.name + 'Hint';
          o.note.split('\n').forEach((line, i) => hint.append(...(i ? [document.createElement('br')] : []), line));
          box.setAttribute('aria-describedby', hint.id);
          options.append(hint);
        }
        OPTION_IDS.push(o.name);
      }
    }
    // The checksum choice: a list, as the windows show it, after the boxes that change the preview.
    const sums = Listavo.checksums;
    const label = document.createElement('label');
    label.className = 'machine-choice';
    label.htmlFor = sums.name;
    const list = document.createElement('select');
    list.id = sums.name;
    for (const c of sums.choices) list.add(new Option(c.title, c.key));
    label.append(sums.caption + ' ', list);
    const firstExport = [...options.querySelectorAll('input')].find((b) => Listavo.options.some((o) => o.name === b.id && o.group === 'export'));
    options.insertBefore(label, firstExport ? firstExport.parentElement : null);
    if (sums.note) {
      const hint = document.createElement('p');
      hint.className = 'hint';
      hint.id = sums.name + 'Hint';
      hint.textContent = sums.note;
      list.setAttribute('aria-describedby', hint.id);
      label.after(hint);
    }
    const row = $('copyButtons');
    for (const output of Listavo.outputs) {
      if (!output.text || !output.copyCaption) continue;
      const button = document.createElement('button');
      button.type = 'button';
      button.id = output.flag + 'CopyBtn';
      button.disabled = true;
      button.textContent = output.copyCaption;
      if ($(output.flag + 'Hint')) button.setAttribute('aria-describedby', output.flag + 'Hint');
      button.addEventListener('click', () => copyOutput(output));
      row.insertBefore(button, $('pictureDownloadBtn'));
    }
  }

  // The picture of the program shown, drawn by the core as the command line's --png.
  async function downloadPicture() {
    if (!needProgram()) return;
    const options = currentOptions();
    const r = program.entry !== undefined
      ? await Listavo.picture(image.bytes, image.fileName, options, { entry: program.entry })
      : await Listavo.picture(program.prg || program.bytes, program.fileName, options);
    if (!r.ok) {
      refuse(named(program.fileName, r.message), r.kind);
      return;
    }
    save(r.data, baseName() + '.png', 'image/png');
    announce(`Saved ${baseName()}.png.`);
  }

  function downloadPrg() {
    if (needProgram() && program.prg) save(program.prg, programName(program.fileName) + '.prg', 'application/octet-stream');
  }

  function downloadSite() {
    if (!image) return;
    const o = currentOptions();
    // The command line's site: the font as a file beside the pages.
    delete o.singleFile;
    const r = Listavo.imageSite(image.bytes, image.fileName, o);
    if (r.message) showMessage(r.message, r.kind);
    if (!r.zip) {
      announce(r.message);
      return;
    }
    save(r.zip, programName(image.fileName) + '.zip', 'application/zip');
    announce(`Saved ${programName(image.fileName)}.zip.`);
  }

  // ---- drops -----------------------------------------------------------------

  const dragging = { depth: 0 };

  function setDragging(on) {
    $('dropZone').classList.toggle('dragging', on);
    document.documentElement.classList.toggle('dragging', on);
  }

  // The whole window takes a dropped file, the preview frame too, as the
  // desktop window does; the zone only shows where.
  function wireDrop(doc) {
    doc.addEventListener('dragenter', (e) => {
      e.preventDefault();
      if (++dragging.depth === 1) setDragging(true);
    });
    doc.addEventListener('dragleave', () => {
      if (--dragging.depth <= 0) { dragging.depth = 0; setDragging(false); }
    });
    doc.addEventListener('dragover', (e) => {
      e.preventDefault();
      if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
    });
    doc.addEventListener('drop', (e) => {
      e.preventDefault();
      dragging.depth = 0;
      setDragging(false);
      openFiles(e.dataTransfer && e.dataTransfer.files);
    });
  }

  // ---- start -----------------------------------------------------------------

  function start() {
    if (!window.Listavo) {
      $('programName').textContent = '';
      refuse('Listavo could not be loaded: listavo.js is missing beside this page.', 'error');
      return;
    }
    $('version').textContent = Listavo.version;
    Listavo.ready.then(() => {
      if (window.FontFace && document.fonts) {
        const face = new FontFace('Listavo PETSCII', Listavo.webFont);
        document.fonts.add(face);
        face.load().catch(() => {});
      }
      buildControls();
      restoreOptions();
      for (const id of OPTION_IDS) $(id).addEventListener('change', refresh);
      $(Listavo.checksums.name).addEventListener('change', refresh);
      $('machine').addEventListener('change', changeMachine);
      $('openBtn').addEventListener('click', () => $('fileInput').click());
      $('fileInput').addEventListener('change', (e) => {
        const file = e.target.files[0];  // before the reset below empties the list
        e.target.value = '';  // the same file chosen again loads again
        if (file) openFile(file);
      });
      $('downloadBtn').addEventListener('click', download);
      $('textDownloadBtn').addEventListener('click', downloadText);
      $('prgDownloadBtn').addEventListener('click', downloadPrg);
      $('pictureDownloadBtn').addEventListener('click', downloadPicture);
      $('siteDownloadBtn').addEventListener('click', downloadSite);
      $('pasteConvertBtn').addEventListener('click', () => openPasted($('pasteText').value));
      $('clipboardBtn').addEventListener('click', pasteFromClipboard);
      $('preview').addEventListener('load', frameLoaded);
      wireDrop(document);
      $('options').disabled = false;
      for (const id of ['openBtn', 'downloadBtn', 'pasteConvertBtn', 'clipboardBtn']) $(id).disabled = false;
      $('programName').textContent = '';
      load({ bytes: Listavo.sampleProgram, fileName: SAMPLE_NAME, label: 'A sample "Hello World!"' });
      document.documentElement.dataset.ready = 'true';
    }, (e) => {
      $('programName').textContent = '';
      refuse('This browser cannot run Listavo: ' + (e && e.message ? e.message : e), 'error');
    });

    if (location.protocol.startsWith('http')) {
      // Browsers refuse to read a manifest over file://, and say so in the console.
      const manifest = document.createElement('link');
      manifest.rel = 'manifest';
      manifest.href = 'manifest.webmanifest';
      document.head.appendChild(manifest);
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }

  start();
})();
