// AIRPRINT in the browser: the terminal's lines go into a print-only listing (the print
// stylesheet shows it alone, in Courier New as natively), then the browser's print opens.

export function printListing(listing: string): void {
  let sheet = document.getElementById('print-listing');
  if (!sheet) {
    sheet = document.createElement('pre');
    sheet.id = 'print-listing';
    document.body.append(sheet);
  }
  sheet.textContent = listing;
  // After the statement has finished: print() holds the page until its dialog closes.
  window.setTimeout(() => window.print(), 0);
}
