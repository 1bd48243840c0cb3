// The Code tab's Load and Save panels (the 99 user slots by title, or the samples) and the Save
// As panel in its three modes: a program into a slot, a data file, a screenshot.
import type { Editor } from './editor';
import type { Engine } from './engine';
import type { Store } from './store';

export const enum SaveAsMode { Code, DataFile, Screenshot }

const headings = ['Save Code As:', 'Save Data File As:', 'Save Screenshot As:'];

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function defaultTitle(slot: number): string {
  return `Code Slot ${slot}`;
}

// A modal panel that removes itself when closed.
function openDialog(className: string, ...children: HTMLElement[]): HTMLDialogElement {
  const dialog = element('dialog', 'panel ' + className);
  dialog.append(...children);
  document.body.append(dialog);
  dialog.addEventListener('close', () => dialog.remove());
  dialog.showModal();
  return dialog;
}

// The Save As panel: the typed name goes to onSave, which answers the empty text when it was
// saved (the panel closes) or why not (shown in the panel).
export function openSaveAs(mode: SaveAsMode, proposed: string, onSave: (name: string) => Promise<string> | string,
  onClose?: () => void): HTMLDialogElement {
  const heading = element('h2', undefined, headings[mode]);
  const name = element('input');
  name.type = 'text';
  name.maxLength = 127;
  name.value = proposed;
  name.autocapitalize = 'off';
  name.spellcheck = false;
  name.enterKeyHint = 'done';
  const error = element('p', 'error');
  const cancel = element('button', 'cancel', 'Cancel');
  const save = element('button', 'save', 'Save');
  const buttons = element('menu');
  buttons.append(cancel, save);
  const dialog = openDialog('save-as', heading, name, error, buttons);
  const enable = () => { save.disabled = name.value === ''; };
  enable();
  name.addEventListener('input', enable);
  let saving = false;
  const commit = async () => {
    if (name.value === '' || saving) return;
    saving = true;
    const why = await onSave(name.value);
    saving = false;
    if (why) {
      error.textContent = why;
      return;
    }
    dialog.close();
  };
  name.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    void commit();
  });
  save.addEventListener('click', () => void commit());
  cancel.addEventListener('click', () => dialog.close());
  if (onClose) dialog.addEventListener('close', onClose);
  name.focus();
  name.select();
  return dialog;
}

export class SlotPanels {
  constructor(private readonly engine: Engine, private readonly store: Store, private readonly editor: Editor,
    private readonly alert: (title: string, message: string, buttons: string[]) => Promise<number>) {}

  // The load panel (loading) or the save panel.
  open(loading: boolean): HTMLDialogElement {
    // The editor's text is the program the panel saves.
    if (!this.engine.isRunning()) this.engine.setProgram(this.editor.text);
    const heading = element('h2', undefined, loading ? 'LOAD CODE' : 'SAVE CODE');
    const segments = element('div', 'segments');
    const userTab = element('button', undefined, 'User Code');
    const samplesTab = element('button', undefined, 'Samples');
    segments.append(userTab, samplesTab);
    segments.hidden = !loading;
    const list = element('div', 'slots');
    const close = element('button', 'close', 'Close');
    const dialog = openDialog('slot-panel', heading, segments, list, close);
    close.addEventListener('click', () => dialog.close());
    let user = !loading || this.store.hasStoredPrograms();
    const fill = () => {
      userTab.classList.toggle('selected', user);
      samplesTab.classList.toggle('selected', !user);
      list.replaceChildren();
      let titles: { has: boolean; title: string }[] = [];
      try {
        titles = this.store.slotTitles(user);
      } catch (e) {
        list.append(element('p', 'error', `The list could not be read: ${(e as Error).message}`));
      }
      titles.forEach((t, i) => {
        const slot = i + 1;
        const b = element('button', undefined, t.has ? t.title : defaultTitle(slot));
        b.dataset.slot = String(slot);
        b.disabled = loading && !t.has;
        b.addEventListener('click', () => {
          dialog.close();
          this.choose(loading, user, slot, b.textContent ?? '');
        });
        list.append(b);
      });
      list.scrollTop = 0;
    };
    userTab.addEventListener('click', () => { user = true; fill(); });
    samplesTab.addEventListener('click', () => { user = false; fill(); });
    fill();
    return dialog;
  }

  private choose(loading: boolean, user: boolean, slot: number, title: string): void {
    if (loading) {
      if (!this.store.loadSlot(slot, user)) {
        void this.alert('Error', 'The program could not be loaded.', ['OK']);
        return;
      }
      this.editor.show(this.engine.program());
      return;
    }
    openSaveAs(SaveAsMode.Code, title === defaultTitle(slot) ? '' : title, (name) => {
      // The editor keeps its text; only the copy in the slot failed.
      return this.store.saveSlot(slot, name) ? '' : `The program could not be saved in code slot ${slot}.`;
    });
  }
}
