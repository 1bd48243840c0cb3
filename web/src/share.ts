// The system share sheet (Web Share with files) where the browser has one, a download where it
// has not: screenshots and e-mailed data files leave the page this way.

export const enum Shared { Done, Cancelled, Unavailable }

// Offers the file to the share sheet. Unavailable when the browser cannot share files, or
// refuses (no tap just before, for one); Cancelled when the person closed the sheet.
export async function shareFile(file: File, title: string, text?: string): Promise<Shared> {
  const data: ShareData = { files: [file], title };
  if (text) data.text = text;
  return share(data);
}

export async function share(data: ShareData): Promise<Shared> {
  if (typeof navigator.share !== 'function' || (navigator.canShare && !navigator.canShare(data))) return Shared.Unavailable;
  try {
    await navigator.share(data);
    return Shared.Done;
  } catch (e) {
    return (e as DOMException).name === 'AbortError' ? Shared.Cancelled : Shared.Unavailable;
  }
}

// Saves the file through the browser's download.
export function download(file: File): void {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(file);
  a.download = file.name;
  document.body.append(a);
  a.click();
  a.remove();
  // The download has taken the bytes once the click has been handled.
  window.setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

// A picture data file as it leaves the page: its name with the extension png (a data file's own
// name may have none), as an e-mailed picture is named.
export function pictureFile(name: string, png: Uint8Array<ArrayBuffer>): File {
  const dot = name.lastIndexOf('.');
  const base = dot > 0 ? name.slice(0, dot) : name;
  return new File([png], base + '.png', { type: 'image/png' });
}

// The share sheet, else a download.
export async function shareOrDownload(file: File, title: string, text?: string): Promise<void> {
  if ((await shareFile(file, title, text)) === Shared.Unavailable) download(file);
}
