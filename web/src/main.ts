// Brindle in the browser: start-up in the desktop's order, the three tabs, Run and Break, and the
// alerts of errors and breaks.
import { setUpArchive } from './archive';
import { overflowIntoMenu } from './bar_overflow';
import { Editor } from './editor';
import { Engine } from './engine';
import { Faces } from './faces';
import { registerOffline } from './offline';
import { setUpFiles } from './files_setup';
import { copyPng } from './clipboard';
import { Output } from './output';
import { Peer } from './peer';
import { Sound } from './sound';
import { Tilt } from './tilt';

type Tab = 'code' | 'output' | 'files';

const output = new Output();
let editor: Editor;
let engine: Engine;

function selectTab(tab: Tab): void {
  for (const name of ['code', 'output', 'files'] as Tab[]) {
    document.getElementById('tab-' + name)!.hidden = name !== tab;
    document.querySelector(`#tabs [data-tab="${name}"]`)!.classList.toggle('selected', name === tab);
  }
  if (!engine) return;
  // The editor's text is the program whenever the editor is left.
  if (tab !== 'code' && !engine.isRunning()) engine.setProgram(editor.text);
  engine.active = tab === 'output';
  if (tab === 'output') {
    if (output.fit()) {
      const { width, height } = output.measure();
      engine.resize(width, height);
    }
    engine.wake();
    if (!output.field.hidden) output.field.focus({ preventScroll: true });
  }
}

// An alert with a title, a message and buttons; resolves with the index of the button pressed.
function alert(title: string, message: string, buttons: string[]): Promise<number> {
  const dialog = document.getElementById('alert') as HTMLDialogElement;
  document.getElementById('alert-title')!.textContent = title;
  document.getElementById('alert-message')!.textContent = message;
  const menu = document.getElementById('alert-buttons')!;
  menu.replaceChildren(
    ...buttons.map((label, i) => {
      const b = document.createElement('button');
      b.textContent = label;
      b.value = String(i);
      return b;
    }),
  );
  dialog.showModal();
  return new Promise((resolve) => dialog.addEventListener('close', () => resolve(Number(dialog.returnValue)), { once: true }));
}

async function start(): Promise<void> {
  editor = new Editor(document.getElementById('editor')!);
  overflowIntoMenu(document.querySelector('#tab-code .bar')!);
  editor.canonical = (text) => {
    if (engine.isRunning()) return null;
    engine.setProgram(text);
    return engine.program();
  };
  const sound = new Sound();
  const loading = Engine.load({
    sound,
    openField: (x, y, w, h, text, numeric) => output.openField(x, y, w, h, text, numeric),
    closeField: () => output.closeField(),
    repaint: () => output.repaint(),
    codeError: (message, line) => {
      selectTab('code');
      editor.selectLine(line);
      void alert(message, '', ['OK']);
    },
    breakMessage: (line) => {
      selectTab('code');
      editor.selectLine(line);
      void alert('Program Interrupted', '', ['OK']);
    },
    // A fault no statement handled has ended the run; the page goes on.
    fault: (message) => void alert('Error', message, ['Cancel']),
    programChanged: () => { editor.text = engine.program(); },
    persist: () => engine.persist(),
    editorText: () => editor.text,
    clipboard: (text) => { void navigator.clipboard?.writeText(text).catch(() => {}); },
    clipboardPng: (png) => copyPng(png),
  });
  // The terminal's face is measured from the start: it must be there first.
  const fonts = document.fonts.load('16px "Roboto Slab"');
  [engine] = await Promise.all([loading, fonts]);
  const { width, height } = output.measure();
  const tablet = Math.min(screen.width, screen.height) >= 600;
  engine.create(width, height, window.devicePixelRatio || 1, tablet);
  output.attach(engine);
  new Tilt(engine).start();
  new Faces(engine, alert).start();
  new Peer(engine).start();
  setUpArchive(engine, alert);
  setUpFiles(engine, editor, output, selectTab, alert);
  editor.text = engine.program();
  selectTab('output');
  // The terminal is laid out, and the banner printed, a moment after the window shows.
  window.setTimeout(() => {
    engine.initTerminal();
    output.repaint();
    document.body.dataset.ready = '1';
    // The regular faces of the font table, for TEXTFONT, load while the person reads the banner
    // (a canvas draws with a face only once it is loaded); the others when first drawn with, as
    // does the file of DejaVu Sans's rarer characters (its range starts past Latin).
    document.fonts.forEach((face) => {
      const family = face.family.replace(/"/g, '');
      const regular = face.weight === 'normal' || family === 'Comic Neue' || family === 'Quicksand';
      if (face.style === 'normal' && regular && /^u\+0+(-|,|$)/i.test(face.unicodeRange)) void face.load().catch(() => {});
    });
    // For the browser tests: the terminal's lines as text.
    (window as any).brindleTerminalText = () => engine.terminalText();
    (window as any).brindleEditorText = () => editor.text;
    (window as any).brindleEditorCursor = () => editor.cursor();
  }, 300);

  for (const b of document.querySelectorAll<HTMLButtonElement>('#tabs button'))
    b.addEventListener('click', () => selectTab(b.dataset.tab as Tab));
  // Sound may start only after a gesture: the first tap or key anywhere unlocks it.
  for (const type of ['pointerdown', 'keydown'])
    window.addEventListener(type, () => sound.unlock(), { capture: true });
  document.getElementById('run')!.addEventListener('click', () => {
    selectTab('output');
    engine.run(editor.text);
  });
  document.getElementById('code-break')!.addEventListener('click', () => engine.break());
  document.getElementById('undo')!.addEventListener('click', () => editor.undo());
  document.getElementById('redo')!.addEventListener('click', () => editor.redo());
  document.getElementById('recalibrate')!.addEventListener('click', () => engine.recalibrate());
  document.getElementById('help')!.addEventListener('click', () => window.open('help/HelpMain.html', '_blank'));
  document.getElementById('clear')!.addEventListener('click', async () => {
    const choice = await alert('Clear Code?', 'Please Confirm.', ['Cancel', 'Clear', 'Clear and Paste']);
    if (choice === 0) return;
    let pasted = '';
    if (choice === 2) pasted = (await navigator.clipboard?.readText().catch(() => '')) ?? '';
    editor.text = pasted;
    engine.setProgram(pasted);
  });
  window.addEventListener('resize', () => {
    if (document.getElementById('tab-output')!.hidden) return;
    if (output.fit()) {
      const size = output.measure();
      engine.resize(size.width, size.height);
    }
  });
  // Leaving the page saves the program and the colours, as leaving the application does.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'hidden') return;
    engine.setProgram(editor.text);
    engine.save();
    engine.persistNow();
  });
}

void start();
registerOffline();
