// The program store's calls on the wasm engine (web/engine/web_files.cpp): the panels' slot titles,
// loading and saving slots, and the data files, by the desktop's own rules.

export interface SlotTitle {
  has: boolean;
  title: string;
}

export class Store {
  constructor(private readonly m: any) {}

  private json(text: string): any {
    const value = JSON.parse(text);
    if (value && !Array.isArray(value) && value.error) throw new Error(value.error);
    return value;
  }

  // 99 user slots, or the samples; throws when the index cannot be read.
  slotTitles(user: boolean): SlotTitle[] {
    const list: [number, string][] = this.json(this.m.UTF8ToString(this.m._bw_slot_titles(user ? 1 : 0)));
    return list.map(([has, title]) => ({ has: has === 1, title }));
  }
  hasStoredPrograms(): boolean { return this.m._bw_has_stored_programs() !== 0; }
  loadSlot(slot: number, user: boolean): boolean { return this.m._bw_load_slot(slot, user ? 1 : 0) !== 0; }
  saveSlot(slot: number, title: string): boolean {
    return this.m.ccall('bw_save_slot', 'number', ['number', 'string'], [slot, title]) !== 0;
  }

  dataFiles(): string[] { return this.json(this.m.UTF8ToString(this.m._bw_data_files())); }
  nameError(name: string): string { return this.m.ccall('bw_data_file_name_error', 'string', ['string'], [name]); }
  // The file's bytes, or null when it cannot be read.
  load(name: string): Uint8Array<ArrayBuffer> | null {
    const size: number = this.m.ccall('bw_data_file_load', 'number', ['string'], [name]);
    if (size < 0) return null;
    const at: number = this.m._bw_data_bytes();
    return this.m.HEAPU8.slice(at, at + size);
  }
  // The empty text when saved, else why not.
  save(name: string, bytes: Uint8Array<ArrayBuffer>): string {
    const at: number = this.m._malloc(Math.max(1, bytes.length));
    this.m.HEAPU8.set(bytes, at);
    return this.m.ccall('bw_data_file_save', 'string', ['string', 'number', 'number'], [name, at, bytes.length]);
  }
  remove(name: string): string { return this.m.ccall('bw_data_file_delete', 'string', ['string'], [name]); }
  setClipboard(text: string): void { this.m.ccall('bw_set_clipboard', null, ['string'], [text]); }
}
