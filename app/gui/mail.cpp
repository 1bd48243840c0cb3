/*
 * Looks for xdg-email on the search path at each call, so mail is available exactly when that tool
 * is found. The subject is always passed; the body and attachment are passed only when they are
 * non-empty. Errors come back as text, and an empty result means the client took the message or is
 * still running.
 */
#include "app/gui/mail.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
// How long SendMail waits for xdg-email to return before it counts the hand-over as done.
constexpr int kClientStartMs = 15000;

QString MailTool() {
  return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}
}  // namespace

bool CanSendMail() {
  return !MailTool().isEmpty();
}

QString SendMail(const MailMessage& message) {
  QString tool = MailTool();
  if (tool.isEmpty()) return QStringLiteral("No mail client is configured (xdg-email was not found).");
  QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject};
  if (!message.body.isEmpty()) args << QStringLiteral("--body") << message.body;
  if (!message.attachment.isEmpty()) args << QStringLiteral("--attach") << message.attachment;
  QProcess process;
  process.start(tool, args);
  if (!process.waitForStarted()) return QStringLiteral("The mail client could not be started.");
  // xdg-email hands the message over and returns; a client that keeps it waiting is left running.
  if (!process.waitForFinished(kClientStartMs)) return {};
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QStringLiteral("No mail client is configured: xdg-email could not open one (status %1).")
        .arg(process.exitCode());
  return {};
}
