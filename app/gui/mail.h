#pragma once
// E-mail through the user's own mail client: xdg-email opens a new message with the subject,
// the body and an attachment filled in. Without xdg-email there is no mail on this desktop.

#include <QString>

struct MailMessage {
  QString subject;
  QString body;
  QString attachment;  // a file path, or empty
};

bool CanSendMail();
// Opens the message in the mail client; returns empty, or the text that says why it could not.
QString SendMail(const MailMessage& message);
