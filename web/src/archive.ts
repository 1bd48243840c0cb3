// Export and Import of the whole documents folder as one file (a tar the desktop's `brindle
// import` reads too), on the Data Files tab. The engine does the work (web/engine/web_archive.cpp);
// the page moves the bytes between the device and the engine's memory file system.
import type { Engine } from './engine';

type Alert = (title: string, message: string, buttons: string[]) => Promise<number>;

const kArchiveName = 'brindle-documents.tar';
const kScratch = '/tmp/brindle-archive.tar';

function download(bytes: Uint8Array<ArrayBuffer>, name: string): void {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/x-tar' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function exportDocuments(engine: Engine, alert: Alert): void {
  const m = engine.module;
  const problem: string = m.UTF8ToString(m.ccall('bw_export_documents', 'number', ['string'], [kScratch]));
  if (problem) {
    void alert('Export Failed', problem, ['OK']);
    return;
  }
  const bytes: Uint8Array<ArrayBuffer> = m.FS.readFile(kScratch);
  m.FS.unlink(kScratch);
  download(bytes, kArchiveName);
}

async function importDocuments(engine: Engine, alert: Alert, file: File): Promise<void> {
  if (engine.isRunning()) {
    await alert('Import', 'Stop the program first: it may be using its files.', ['OK']);
    return;
  }
  const m = engine.module;
  m.FS.writeFile(kScratch, new Uint8Array(await file.arrayBuffer()));
  const reply: string = m.UTF8ToString(m.ccall('bw_import_documents', 'number', ['string'], [kScratch]));
  m.FS.unlink(kScratch);
  const [status, summary, ...lines] = reply.split('\n');
  if (lines.length) console.info('Brindle import:\n' + lines.join('\n'));
  if (status === 'OK') {
    engine.persistNow();
    // The Data Files list and the Load panel read the index again.
    window.dispatchEvent(new CustomEvent('brindle-documents-changed'));
  }
  const title = status === 'OK' ? 'Imported' : status === 'REFUSED' ? 'Not an Archive of Documents' : 'Import Failed';
  await alert(title, summary ?? '', ['OK']);
}

// The bar at the top of the Data Files tab.
export function setUpArchive(engine: Engine, alert: Alert): void {
  const tab = document.getElementById('tab-files')!;
  const bar = document.createElement('div');
  bar.className = 'bar';
  bar.id = 'documents-bar';
  const label = document.createElement('span');
  label.textContent = 'All documents:';
  label.style.cssText = 'align-self: center; padding: 0 6px; color: #aaa; font-size: 14px;';
  const exportButton = document.createElement('button');
  exportButton.id = 'export-documents';
  exportButton.textContent = 'Export';
  const importButton = document.createElement('button');
  importButton.id = 'import-documents';
  importButton.textContent = 'Import';
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = '.tar,application/x-tar';
  input.hidden = true;
  input.id = 'import-file';
  bar.append(label, exportButton, importButton, input);
  tab.prepend(bar);

  exportButton.addEventListener('click', () => exportDocuments(engine, alert));
  importButton.addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    const file = input.files?.[0];
    input.value = '';
    if (file) void importDocuments(engine, alert, file);
  });
}
