#pragma once

// What the sign-in and registration dialogs share: the partner strip at the
// bottom (a light blue band, 42 high across the dialog, offering the sign-in through the QQ
// partner page), the web view that shows that page, and the submit button
// with its spinner.

#include <QMargins>

class QHBoxLayout;
class QProgressIndicator;
class QPushButton;
class SiteWebPage;
class QWebView;
class QWidget;

// The strip, `width` wide; *qqButton receives its QQ button (120 x 27) for the
// caller to connect.
QWidget* buildPartnerStrip(QPushButton** qqButton, int width = 400);

// The row that holds the strip, with the given margins, in a layout `room`
// pixels wide: the strip fills the room between the margins, so it never runs
// over the dialog's frame.
QHBoxLayout* buildPartnerBar(QPushButton** qqButton, const QMargins& margins, int room);

// The hidden web view (390 x 290, no scroll bars) for the QQ page; *page
// receives its page, which may go to any web page (the partner's sign-in) and
// honours the bridge's requests of the site's pages only.
QWebView* buildPartnerWebView(SiteWebPage** page);

// Widens `dialog` to 600 x 537 for the QQ page and loads the page into `view`
// (580 x 490). The caller shows the view and centres the dialog.
void loadPartnerPage(QWidget* dialog, QWebView* view);

// The centred row of the submit button and its spinner (hidden until used).
QHBoxLayout* buildSubmitRow(QWidget* button, QProgressIndicator* spinner);

// While a request runs the submit button is disabled and the spinner turns.
void showSubmitWaiting(QWidget* button, QProgressIndicator* spinner, bool waiting);
