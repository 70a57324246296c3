#pragma once

// Short reports to the site's feedback service (urlFeedback), posted with the
// values in the query. Each answers "OK" when the post finished without a
// network error, else "FALE"; the site's answer is not read.

#include <QFuture>
#include <QString>

// "?Hyname=<account>&YJcontent=<content>&Version=PC<versionText><setting version>";
// the account name and the content are escaped with escapeQueryValue().
QString postFeedback(const QString& content);
// The same report posted on the global thread pool: the address is built now,
// on the calling thread, from the account name and setting version it reads;
// the call returns at once and the future gives "OK" or "FALE". For callers
// that must not wait on the network (the store's reports).
QFuture<QString> postFeedbackLater(const QString& content);
// The address postFeedback posts for `content`.
QString feedbackUrl(const QString& content);
// Reports the affiliate of the last line of "affiliates.dat" (working directory,
// less "PlumoSetup" and ".exe") with macAddress, both SiteCipher-enciphered:
// "?pcid=<mac>&userid=<affiliate>". "FALE" without a request when the MAC address
// is empty, the file is missing or unreadable, or no identifier is left.
QString sendAffiliates();
