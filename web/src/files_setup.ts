// Wires the program store's panels into the page: Load and Save on the Code tab's toolbar, the
// Data Files tab, screenshots saved as data files (then shared), PASTE reading the browser's
// clipboard, EMAIL and AIRPRINT.
import { clipboardBeforePaste, copyPng } from './clipboard';
import { DataFilesPanel } from './data_files';
import type { Editor } from './editor';
import type { Engine } from './engine';
import type { Output } from './output';
import { sendMail } from './mail';
import { SlotPanels } from './panels';
import { printListing } from './print';
import { pictureFile, shareOrDownload } from './share';
import { Store } from './store';

type Alert = (title: string, message: string, buttons: string[]) => Promise<number>;

export function setUpFiles(engine: Engine, editor: Editor, output: Output, selectTab: (tab: 'files') => void,
  alert: Alert): void {
  const store = new Store(engine.module);
  const slots = new SlotPanels(engine, store, editor, alert);
  document.getElementById('load')!.addEventListener('click', () => slots.open(true));
  document.getElementById('save')!.addEventListener('click', () => slots.open(false));
  const files = new DataFilesPanel(store, alert, () => engine.persist());
  document.querySelector('#tabs [data-tab="files"]')!.addEventListener('click', () => files.setup());
  engine.beforeCommit = clipboardBeforePaste((text) => store.setClipboard(text));
  engine.module.brindleShare = { mail: (subject: string, body: string) => void sendMail(subject, body), print: printListing };
  // The screenshot goes on the clipboard and waits for its name, the program holding meanwhile;
  // a saved one is shown in its tab and offered to the share sheet (or downloaded).
  output.onScreenshot = (png) => {
    copyPng(png);
    engine.active = false;
    files.offerScreenshot(png, () => {
      engine.active = !document.getElementById('tab-output')!.hidden;
      engine.wake();
    }, (name) => {
      selectTab('files');
      files.setup();
      void shareOrDownload(pictureFile(name, png), name);
    });
  };
}
