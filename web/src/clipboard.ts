// COPY, COPY TTY and COPY GFX put the terminal's text or the graphics layer on the browser's
// clipboard; PASTE reads the browser's clipboard, fetched before the line goes to the engine
// (the engine reads it synchronously; the browser hands it over only asynchronously).

export function copyText(text: string): void {
  void navigator.clipboard?.writeText(text).catch(() => {});
}

export function copyPng(png: Uint8Array<ArrayBuffer>): void {
  if (typeof ClipboardItem === 'undefined' || !navigator.clipboard?.write) return;
  const blob = new Blob([png], { type: 'image/png' });
  void navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]).catch(() => {});
}

// For a committed line that is a PASTE: the browser's clipboard text handed to the engine first.
export function clipboardBeforePaste(setClipboard: (text: string) => void): (line: string) => Promise<void> | null {
  return (line) => {
    if (!/^\s*paste\s*$/i.test(line)) return null;
    return (async () => {
      let text = '';
      try {
        text = await navigator.clipboard.readText();
      } catch {
        // Not allowed here: PASTE finds nothing to paste and says so.
      }
      setClipboard(text);
    })();
  };
}
