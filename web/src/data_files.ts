// The Data Files tab: the data files of drive A as the program index lists them, the clipboard's
// state, Paste (text or a picture from the browser's clipboard), a photo or a screenshot saved
// under a typed name, View (text or picture with its caption), Email and Delete with a question.
import { mailPicture, sendMail } from './mail';
import { openSaveAs, SaveAsMode } from './panels';
import type { Store } from './store';

// What the browser's clipboard holds, as far as the page may look: unknown when it may not.
interface ClipboardState {
  known: boolean;
  text: string;
  image: Blob | null;
}

async function readClipboard(): Promise<ClipboardState> {
  const state: ClipboardState = { known: false, text: '', image: null };
  try {
    for (const item of await navigator.clipboard.read()) {
      const picture = item.types.find((t) => t.startsWith('image/'));
      if (picture && !state.image) state.image = await item.getType(picture);
      if (item.types.includes('text/plain') && !state.text) state.text = await (await item.getType('text/plain')).text();
    }
    state.known = true;
  } catch {
    // No permission, no focus, or no clipboard reading in this browser.
  }
  return state;
}

// A picture of any type the browser reads, as PNG bytes.
async function pngBytes(picture: Blob): Promise<Uint8Array<ArrayBuffer>> {
  const bitmap = await createImageBitmap(picture);  // throws when it is no picture
  if (picture.type === 'image/png') return new Uint8Array(await picture.arrayBuffer());
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  canvas.getContext('2d')!.drawImage(bitmap, 0, 0);
  const png = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!png) throw new Error('the picture could not be converted');
  return new Uint8Array(await png.arrayBuffer());
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

export class DataFilesPanel {
  private readonly tab = document.getElementById('tab-files')!;
  private readonly clipboardLabel = element('p', 'clipboard');
  private readonly countLabel = element('p', 'count');
  private readonly list = element('ul', 'files');
  private readonly status = element('p', 'error');
  private readonly busy = element('div', 'busy');
  private readonly paste = element('button', undefined, 'Paste');
  private readonly photo = element('button', undefined, 'Photo');
  // The device's photos or its camera, as the browser offers them.
  private readonly photoInput = element('input');
  private readonly view = element('button', undefined, 'View');
  private readonly remove = element('button', undefined, 'Delete');
  private readonly email = element('button', undefined, 'Email');
  private names: string[] = [];
  private selected = -1;
  private clipboard: ClipboardState = { known: false, text: '', image: null };
  // A screenshot waiting for its name.
  private pending: Uint8Array<ArrayBuffer> | null = null;

  constructor(private readonly store: Store, private readonly alert: (title: string, message: string, buttons: string[]) => Promise<number>,
    private readonly persist: () => void) {
    const bar = element('div', 'bar');
    bar.append(this.paste, this.photo, this.view, this.remove, this.email);
    this.photoInput.type = 'file';
    this.photoInput.accept = 'image/*';
    this.photoInput.hidden = true;
    bar.append(this.photoInput);
    this.list.setAttribute('role', 'listbox');
    this.busy.hidden = true;
    this.status.hidden = true;
    // The documents archive's bar (archive.ts) stays above the panel's own.
    const documentsBar = this.tab.querySelector('#documents-bar');
    this.tab.replaceChildren(...(documentsBar ? [documentsBar] : []), bar, this.clipboardLabel, this.countLabel, this.list,
      this.status, this.busy);
    // An import brings new files: the list follows when the tab is shown.
    window.addEventListener('brindle-documents-changed', () => {
      if (!this.tab.hidden) this.loadFileList();
    });
    this.paste.addEventListener('click', () => this.onPaste());
    this.photo.addEventListener('click', () => {
      this.photoInput.value = '';
      this.photoInput.click();
    });
    this.photoInput.addEventListener('change', () => void this.onPhotoChosen());
    this.view.addEventListener('click', () => void this.onView());
    this.remove.addEventListener('click', () => void this.onDelete());
    this.email.addEventListener('click', () => void this.onEmail());
    this.list.addEventListener('click', (e) => {
      const row = (e.target as HTMLElement).closest('li');
      if (!row) return;
      this.select(Number(row.dataset.row));
    });
    // The clipboard may have changed while the page was away.
    window.addEventListener('focus', () => { if (!this.tab.hidden) void this.refreshClipboard(); });
  }

  // The tab is shown: the list again from the index, and the clipboard's state.
  setup(): void {
    this.pending = null;
    this.loadFileList();
    void this.refreshClipboard();
  }

  private loadFileList(): void {
    const keep = this.names[this.selected];
    try {
      this.names = this.store.dataFiles();
      this.showError('');
    } catch (e) {
      this.names = [];
      this.showError(`The list of data files could not be read: ${(e as Error).message}`);
    }
    this.list.replaceChildren(...this.names.map((name, i) => {
      const row = element('li', undefined, name);
      row.dataset.row = String(i);
      row.setAttribute('role', 'option');
      return row;
    }));
    this.select(keep === undefined ? -1 : this.names.indexOf(keep));
  }

  private select(row: number): void {
    this.selected = row >= 0 && row < this.names.length ? row : -1;
    this.list.querySelectorAll('li').forEach((li, i) => li.setAttribute('aria-selected', String(i === this.selected)));
    this.list.children[this.selected]?.scrollIntoView({ block: 'nearest' });
    this.enableButtons();
  }

  private selectedName(): string | null {
    return this.selected >= 0 ? this.names[this.selected] : null;
  }

  private async refreshClipboard(): Promise<void> {
    this.clipboard = await readClipboard();
    this.enableButtons();
  }

  private enableButtons(): void {
    const c = this.clipboard;
    // Where the browser lets the page look only when asked, Paste asks.
    this.paste.disabled = c.known && !c.image && !c.text;
    this.clipboardLabel.textContent = c.image ? 'There is Image in Clipboard'
      : c.text ? `There is Text in Clipboard: ${c.text.length} characters` : 'Nothing to Paste';
    this.countLabel.textContent = `There are ${this.names.length} data files in total`;
    const selected = this.selectedName() !== null;
    this.view.disabled = !selected;
    this.remove.disabled = !selected;
    this.email.disabled = !selected;
  }

  private showError(text: string): void {
    this.status.textContent = text;
    this.status.hidden = !text;
  }

  private showBusy(text: string): void {
    this.busy.textContent = text;
    this.busy.hidden = false;
  }

  private onPaste(): void {
    this.pending = null;
    openSaveAs(SaveAsMode.DataFile, '', (name) => this.pasteNewDataFile(name));
  }

  // A chosen photo waits, as PNG, for its name; one the browser cannot read is refused here.
  private async onPhotoChosen(): Promise<void> {
    const file = this.photoInput.files?.[0];
    if (!file) return;
    try {
      this.pending = await pngBytes(file);
    } catch {
      this.showError(`${file.name} could not be read as a picture.`);
      return;
    }
    this.showError('');
    openSaveAs(SaveAsMode.DataFile, '', (name) => this.pasteNewDataFile(name));
  }

  // A screenshot (PNG bytes) is offered for saving as a data file; onSaved when it was.
  offerScreenshot(png: Uint8Array<ArrayBuffer>, onClose: () => void, onSaved: (name: string) => void): void {
    this.pending = png;
    openSaveAs(SaveAsMode.Screenshot, '', async (name) => {
      const why = await this.pasteNewDataFile(name);
      if (!why) onSaved(name);
      return why;
    }, onClose);
  }

  // Saves the pending screenshot, else the clipboard's picture, else its text with a zero byte,
  // under the name; the empty text when saved, else why not.
  async pasteNewDataFile(name: string): Promise<string> {
    const invalid = this.store.nameError(name);
    if (invalid) return invalid;
    this.showBusy('Creating New Data File...');
    try {
      let bytes: Uint8Array<ArrayBuffer> | null = this.pending;
      if (!bytes) {
        this.clipboard = await readClipboard();
        if (this.clipboard.image) {
          bytes = await pngBytes(this.clipboard.image);
        } else if (this.clipboard.text) {
          const text = new TextEncoder().encode(this.clipboard.text);
          bytes = new Uint8Array(text.length + 1);
          bytes.set(text);
        }
      }
      if (!bytes) return 'There is nothing on the clipboard to paste.';
      const why = this.store.save(name, bytes);
      if (why) {
        this.showError(why);
        return why;
      }
      this.pending = null;
      this.persist();
      this.selectFile(name);
      return '';
    } catch (e) {
      return `${name} could not be saved: ${(e as Error).message}`;
    } finally {
      this.busy.hidden = true;
    }
  }

  private selectFile(name: string): void {
    this.loadFileList();
    this.select(this.names.indexOf(name));
  }

  private async onView(): Promise<void> {
    const name = this.selectedName();
    if (name === null) return;
    this.showBusy('Opening a Data File...');
    try {
      await showDataFile(name, this.store.load(name));
    } finally {
      this.busy.hidden = true;
    }
  }

  // A picture goes as NAME.png with the credit line, a text as the body under the file's name.
  private async onEmail(): Promise<void> {
    const name = this.selectedName();
    if (name === null) return;
    this.showBusy('Preparing to Email...');
    try {
      const bytes = this.store.load(name);
      if (!bytes) return this.showError(`${name} could not be read.`);
      const isPicture = await createImageBitmap(new Blob([bytes])).then(() => true, () => false);
      if (isPicture) return this.showError(await mailPicture(name, bytes));
      const end = bytes.indexOf(0);
      this.showError('');
      await sendMail(name, new TextDecoder().decode(end < 0 ? bytes : bytes.subarray(0, end)));
    } finally {
      this.busy.hidden = true;
    }
  }

  private async onDelete(): Promise<void> {
    const name = this.selectedName();
    if (name === null) return;
    if ((await this.alert(`Delete "${name}"?`, 'Please Confirm', ['Cancel', 'Delete'])) !== 1) return;
    const why = this.store.remove(name);
    this.persist();
    this.loadFileList();
    this.showError(why);
  }
}

// The data file viewer: a picture at the screen's scale, or the text (up to a pasted text's zero
// byte), with its caption.
async function showDataFile(name: string, bytes: Uint8Array<ArrayBuffer> | null): Promise<void> {
  const caption = element('p', 'caption');
  const close = element('button', 'close', 'Close');
  const dialog = element('dialog', 'panel viewer');
  let body: HTMLElement | null = null;
  if (!bytes) {
    caption.textContent = `${name}: COULD NOT LOAD`;
  } else {
    let picture: ImageBitmap | null = null;
    try {
      picture = await createImageBitmap(new Blob([bytes]));
    } catch {
      // Not a picture: it is shown as text.
    }
    if (picture) {
      const img = element('img');
      img.src = URL.createObjectURL(new Blob([bytes]));
      img.style.width = picture.width / (window.devicePixelRatio || 1) + 'px';
      img.alt = name;
      body = element('div', 'picture');
      body.append(img);
      caption.textContent = `${name}: ${picture.width}x${picture.height} pixels; ${(bytes.length / 1024 / 1024).toFixed(2)} MB.`;
      dialog.addEventListener('close', () => URL.revokeObjectURL(img.src));
    } else {
      const end = bytes.indexOf(0);
      body = element('pre', 'text', new TextDecoder().decode(end < 0 ? bytes : bytes.subarray(0, end)));
      caption.textContent = `${name}: ${bytes.length} bytes`;
    }
  }
  dialog.append(caption);
  if (body) dialog.append(body);
  dialog.append(close);
  document.body.append(dialog);
  close.addEventListener('click', () => dialog.close());
  dialog.addEventListener('close', () => dialog.remove());
  dialog.showModal();
}
