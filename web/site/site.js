// The site around Listavo.convert: picks a program (button or drop), shows the
// page it makes in a frame, saves it. Messages appear in the page itself.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const OPTION_IDS = ['links', 'lowerCase', 'doubleSize', 'format', 'lineBreak', 'indented',
    'syntaxHighlighting', 'lineSpacing'];
  const STORE_KEY = 'listavo.options';
  const SAMPLE_NAME = 'HelloWorld';
  const NO_PROGRAM = 'Open a Plus/4 BASIC program!';

  // The loaded program: its bytes and file name, and the page last made of it.
  let program = null;
  let page = '';
  let previewUrl = null;

  function showMessage(text, kind) {
    const box = $('message');
    box.textContent = text;
    box.className = 'message' + (kind === 'information' ? ' information' : '');
    box.hidden = !text;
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

  // Links inside the page that lead elsewhere open beside the site, not in the frame.
  function openLinksOutside() {
    try {
      const doc = $('preview').contentDocument;
      if (!doc) return;
      for (const a of doc.querySelectorAll('a[href]')) {
        if (!a.getAttribute('href').startsWith('#')) {
          a.target = '_blank';
          a.rel = 'noopener';
        }
      }
    } catch (e) { /* a frame we may not reach into keeps its links as they are */ }
  }

  function showPage(text) {
    const frame = $('preview');
    const old = previewUrl;
    // A blob address, not srcdoc: the page's #L links must stay inside the frame.
    previewUrl = text ? URL.createObjectURL(new Blob([text], { type: 'text/html;charset=utf-8' })) : null;
    frame.src = previewUrl || 'about:blank';
    if (old) setTimeout(() => URL.revokeObjectURL(old), 1000);
  }

  function convert(bytes, fileName) {
    return Listavo.convert(bytes, fileName, currentOptions());
  }

  // label: what the program-name line says on success.
  function load(bytes, fileName, label) {
    const r = convert(bytes, fileName);
    if (!r.ok) {
      program = null;
      page = '';
      $('programName').textContent = '';
      showPage('');
      showMessage(r.message, r.kind);
      return false;
    }
    program = { bytes, fileName };
    page = r.page;
    $('programName').textContent = label;
    showMessage('');
    showPage(page);
    return true;
  }

  function refresh() {
    storeOptions();
    if (!program) return;
    const r = convert(program.bytes, program.fileName);
    page = r.ok ? r.page : '';
    showPage(page);
    if (!r.ok) showMessage(r.message, r.kind);
  }

  async function loadFile(file) {
    let bytes;
    try {
      // A file longer than any program is refused by its length alone.
      bytes = new Uint8Array(await file.slice(0, Listavo.readLimit).arrayBuffer());
    } catch (e) {
      program = null;
      page = '';
      $('programName').textContent = '';
      showPage('');
      showMessage('Error reading file ' + file.name, 'error');
      return;
    }
    load(bytes, file.name, file.name);
  }

  // The file name without its extension, as the command line names its pages.
  function programName(fileName) {
    const dot = fileName.lastIndexOf('.');
    return dot > 0 ? fileName.slice(0, dot) : fileName;
  }

  function download() {
    if (!program || !page) {
      showMessage(NO_PROGRAM, 'error');
      return;
    }
    const url = URL.createObjectURL(new Blob([new TextEncoder().encode(page)], { type: 'text/html' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = programName(program.fileName) + '.html';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function wireDrop() {
    const zone = $('dropZone');
    let depth = 0;
    // The whole window takes a dropped file, as the desktop window does; the
    // zone only shows where.
    document.addEventListener('dragenter', (e) => {
      e.preventDefault();
      if (++depth === 1) zone.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => {
      if (--depth <= 0) { depth = 0; zone.classList.remove('dragging'); }
    });
    document.addEventListener('dragover', (e) => {
      e.preventDefault();
      if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      depth = 0;
      zone.classList.remove('dragging');
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (file) loadFile(file);
    });
  }

  function start() {
    if (!window.Listavo) {
      $('programName').textContent = '';
      showMessage('Listavo could not be loaded: listavo.js is missing beside this page.', 'error');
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
        const file = e.target.files[0];
        e.target.value = '';  // the same file chosen again loads again
        if (file) loadFile(file);
      });
      $('downloadBtn').addEventListener('click', download);
      $('preview').addEventListener('load', openLinksOutside);
      wireDrop();
      $('options').disabled = false;
      $('openBtn').disabled = false;
      $('downloadBtn').disabled = false;
      $('programName').textContent = '';
      load(Listavo.sampleProgram, SAMPLE_NAME, 'A sample "Hello World!"');
      document.documentElement.dataset.ready = 'true';
    }, (e) => {
      $('programName').textContent = '';
      showMessage('This browser cannot run Listavo: ' + (e && e.message ? e.message : e), 'error');
    });

    if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }

  start();
})();
