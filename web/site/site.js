// The site around Listavo: opens programs, disk and tape images and text
// listings (button, drop or paste), shows the page made of one in a frame and
// saves it, as text, or a whole image as a zipped site. Messages appear in the
// page itself and are read out by screen readers.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const OPTION_IDS = ['links', 'lowerCase', 'doubleSize', 'format', 'lineBreak', 'indented',
    'syntaxHighlighting', 'lineSpacing'];
  const STORE_KEY = 'listavo.options';
  const SAMPLE_NAME = 'HelloWorld';
  const PASTED_NAME = 'pasted.txt';
  const NO_PROGRAM = 'Open a Plus/4 BASIC program!';
  const TEXT_NAME = /\.(txt|bas)$/i;

  // The program shown: { bytes, fileName, label, prg, entry }. `prg` is set
  // for a tokenized listing (its bytes are what the text became); `entry`
  // for a program out of `image`, the image last opened.
  let program = null;
  let image = null;
  let page = '';
  let previewUrl = null;
  // Where the reader was in the frame, kept over a change of options.
  let keepPlace = null;

  function showMessage(text, kind) {
    const box = $('message');
    box.textContent = text;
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
    const o = { singleFile: true };
    for (const id of OPTION_IDS) o[id] = $(id).checked;
    return o;
  }

  function restoreOptions() {
    let stored = {};
    try {
      stored = JSON.parse(localStorage.getItem(STORE_KEY) || '{}') || {};
    } catch (e) { /* no storage, or unreadable: the defaults */ }
    for (const id of OPTION_IDS) {
      $(id).checked = typeof stored[id] === 'boolean' ? stored[id] : Listavo.defaults[id];
    }
  }

  function storeOptions() {
    const o = {};
    for (const id of OPTION_IDS) o[id] = $(id).checked;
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

  // Links to line numbers scroll the frame alone: following them as fragments
  // would scroll the site too, down to the frame. Other links open beside the site.
  function wireFrameLinks(doc) {
    for (const a of doc.querySelectorAll('a[href]')) {
      if (!a.getAttribute('href').startsWith('#')) {
        a.target = '_blank';
        a.rel = 'noopener';
      }
    }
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

  function frameLoaded() {
    const doc = frameDocument();
    if (!doc || !doc.body) return;
    wireFrameLinks(doc);
    wireDrop(doc);
    if (keepPlace && doc.scrollingElement) {
      const s = doc.scrollingElement;
      s.scrollTop = keepPlace.top * s.scrollHeight;
      s.scrollLeft = keepPlace.left * s.scrollWidth;
    }
    keepPlace = null;
  }

  function rememberPlace() {
    const doc = frameDocument();
    const s = doc && doc.scrollingElement;
    keepPlace = s && s.scrollHeight ? { top: s.scrollTop / s.scrollHeight, left: s.scrollLeft / (s.scrollWidth || 1) } : null;
  }

  // Over file:// a blob page is of another origin than the site, which then
  // cannot keep its links inside the preview; a srcdoc page shares the site's.
  const SRCDOC = location.protocol === 'file:';

  function showPage(text) {
    const frame = $('preview');
    if (SRCDOC) {
      frame.srcdoc = text;
      return;
    }
    const old = previewUrl;
    // Elsewhere a blob address: the page is a document of its own, with its
    // own address and the download's exact bytes.
    previewUrl = text ? URL.createObjectURL(new Blob([text], { type: 'text/html;charset=utf-8' })) : null;
    frame.src = previewUrl || 'about:blank';
    if (old) setTimeout(() => URL.revokeObjectURL(old), 1000);
  }

  function convert(p) {
    if (p.entry !== undefined) return Listavo.convertEntry(image.bytes, image.fileName, p.entry, currentOptions());
    return Listavo.convert(p.prg || p.bytes, p.fileName, currentOptions());
  }

  function updateButtons() {
    $('prgDownloadBtn').hidden = !(program && program.prg);
    $('siteDownloadBtn').hidden = !image;
    $('siteHint').hidden = !image;
    $('textDownloadBtn').disabled = !page;
    $('textCopyBtn').disabled = !page;
  }

  // Shows `p` when it converts; a refusal leaves the program shown before.
  // Returns whether it loaded.
  function load(p) {
    const r = convert(p);
    if (!r.ok) {
      refuse(named(p.fileName, r.message), r.kind);
      return false;
    }
    program = p;
    page = r.page;
    $('programName').textContent = p.label;
    showMessage('');
    showPage(page);
    updateButtons();
    return true;
  }

  function refuse(text, kind) {
    showMessage(text, kind || 'error');
    announce(text);
  }

  function loaded(p) {
    announce(`Loaded ${p.spoken || p.label}.`);
    bringResultIntoView();
  }

  function refresh() {
    storeOptions();
    if (!program) return;
    const r = convert(program);
    if (!r.ok) {
      refuse(named(program.fileName, r.message), r.kind);
      return;
    }
    page = r.page;
    rememberPlace();
    showPage(page);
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
    const t = Listavo.tokenize(textBytes);
    if (!t.ok) {
      refuse(named(fileName, t.message), 'error');
      return;
    }
    openProgram({ bytes: textBytes, prg: t.prg, fileName, label });
  }

  // A program of its own, not out of an image: the image's directory goes
  // once the program has loaded.
  function openProgram(p) {
    if (!load(p)) return;
    leaveImage();
    loaded(p);
  }

  function openBytes(bytes, fileName) {
    if (TEXT_NAME.test(fileName)) return openText(bytes, fileName, fileName);
    const dir = Listavo.openImage(bytes, fileName);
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
    if (program && page) return true;
    refuse(NO_PROGRAM, 'error');
    return false;
  }

  function download() {
    if (needProgram()) save(new TextEncoder().encode(page), baseName() + '.html', 'text/html');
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

  async function copyText() {
    if (!needProgram()) return;
    const text = programText();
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
      const done = document.execCommand && document.execCommand('copy');
      box.remove();
      if (!done) {
        refuse('The browser did not allow copying: use "Download as text" instead.', 'error');
        return;
      }
    }
    announce('The listing was copied as text.');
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
      restoreOptions();
      for (const id of OPTION_IDS) $(id).addEventListener('change', refresh);
      $('openBtn').addEventListener('click', () => $('fileInput').click());
      $('fileInput').addEventListener('change', (e) => {
        const file = e.target.files[0];  // before the reset below empties the list
        e.target.value = '';  // the same file chosen again loads again
        if (file) openFile(file);
      });
      $('downloadBtn').addEventListener('click', download);
      $('textDownloadBtn').addEventListener('click', downloadText);
      $('textCopyBtn').addEventListener('click', copyText);
      $('prgDownloadBtn').addEventListener('click', downloadPrg);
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
