// EMAIL and the Data Files tab's Email in the browser: the share sheet where there is one (the
// person picks the mail application), else a mailto: link with the subject and the body. A
// mailto: link cannot carry an attachment: an e-mailed picture is downloaded to be attached by
// hand, and the person is told so.
import { download, pictureFile, share, Shared, shareFile } from './share';

// The body of an e-mailed picture.
export const kPictureCredit = 'A picture made with Brindle, the BASIC programming environment.';

// mailto: with no recipient (the person fills it in), the subject and the body; line breaks as
// CR LF, as a mail's body has them.
export function mailtoUrl(subject: string, body: string): string {
  const field = (text: string) => encodeURIComponent(text.replace(/\r?\n/g, '\r\n'));
  return `mailto:?subject=${field(subject)}&body=${field(body)}`;
}

export function openMailto(subject: string, body: string): void {
  const a = document.createElement('a');
  a.href = mailtoUrl(subject, body);
  document.body.append(a);
  a.click();
  a.remove();
}

// A text mail (EMAIL's program listing, a text data file).
export async function sendMail(subject: string, body: string): Promise<void> {
  if ((await share({ title: subject, text: body })) === Shared.Unavailable) openMailto(subject, body);
}

// A picture data file by mail; answers what the person must be told, or the empty text.
export async function mailPicture(name: string, png: Uint8Array<ArrayBuffer>): Promise<string> {
  const file = pictureFile(name, png);
  if ((await shareFile(file, file.name, kPictureCredit)) !== Shared.Unavailable) return '';
  download(file);
  openMailto(file.name, kPictureCredit);
  return `A mailto: link cannot carry a picture: ${file.name} was downloaded; attach it to the mail.`;
}
