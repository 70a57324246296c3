#pragma once

// What every site request shares: the blocking GET of the XML readers, the
// blocking form post of the reports and the play-path service, the reply
// time-out, and the reading rules of the site's XML replies.
//
// Each call makes its own QNetworkAccessManager and QEventLoop on the calling
// thread and is bounded by siteReplyTimeoutMs(). The calling thread is a worker
// (a pool thread of SiteCall, sitecall.h, or a thread of its own), never the
// GUI thread: waiting there would run a nested event loop. A call on the GUI
// thread asserts in a debug build, and is logged in a release build.
//
// A reader's get() is then, for example:
//     QList<Entity_Folder*>* result = new QList<Entity_Folder*>;
//     siteGet(url, [&](QIODevice* reply) {
//         readSiteXml(reply, [&](QXmlStreamReader& xml) {
//             if (xml.name() != QLatin1String("PLANT"))
//                 return;
//             auto* folder = new Entity_Folder;
//             bool complete = readSiteXmlRecord(xml, [&](const QString& name, const QString& text) {
//                 if (name == QLatin1String("ZJID")) folder->id = siteXmlNumber(text);
//                 if (name == QLatin1String("ZJNAME")) folder->name = text;
//             });
//             if (complete) result->append(folder); else delete folder;  // a cut-off record is dropped
//         });
//     });

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <functional>

class QIODevice;
class QNetworkReply;
class QXmlStreamReader;

Q_DECLARE_LOGGING_CATEGORY(lcSite) // "plumo.site"; never log an address that holds a password

// The reply time-out of every blocking site request: 10,000 ms. Tests may set a
// shorter one.
constexpr int kSiteReplyTimeoutMs = 10000;
int siteReplyTimeoutMs();
void setSiteReplyTimeoutMs(int ms);

// The program's end: every blocking site request still waiting is aborted (it
// fails), and later ones fail at once without being sent, so that the thread
// pool's jobs end and the exit does not wait for a silent server. For good: it
// is called once the program's event loop has ended.
void abortSiteRequests();

// How long the end of a program waits for the thread pool's jobs once every
// site request has been aborted.
constexpr int kSiteExitWaitMs = 15000;

// The end of a program, while its application object still exists:
// abortSiteRequests(), then waits up to `waitMs` for the thread pool's jobs to
// end, delivering this thread's events meanwhile. True when the pool is idle.
// It also runs by itself among the application object's post routines, before
// that object stops delivering events and waits for the pool without bound;
// the player calls it first, and ends without waiting further when it answers
// false. A new application object opens site requests again.
bool endSiteRequests(int waitMs);

// The kinds of site reply, each with the most bytes a reply of it may hold. A
// larger reply is an error, like a cut-off one: nothing of it is read. The
// bounds are generous for what each kind carries.
enum class SiteReply {
    Short,      // a short answer: reports, the play path, votes, collect actions (64 KiB)
    Record,     // one record: sign-in, download information (1 MiB)
    List,       // a list: songs, folders, stations (32 MiB)
    ServerList, // the media-server list (4 MiB)
    Document,   // an update document (4 MiB)
    Picture,    // a picture (16 MiB)
};
qint64 siteReplyLimit(SiteReply kind);
// Tests may set a smaller bound; 0 or less restores the default.
void setSiteReplyLimit(SiteReply kind, qint64 bytes);

// Abandons `reply` (abort, an error) as soon as its announced length or the
// bytes received pass `maxBytes`; replyTooLarge() then tells why it failed. For
// every fetch from the site, blocking or not.
void limitReplySize(QNetworkReply* reply, qint64 maxBytes);
bool replyTooLarge(const QNetworkReply* reply);

// Blocking GET of `url` (UTF-8 text, query already escaped by the caller) with the
// header Content-Type "application/x-www-form-urlencoded". When the reply finishes
// without a network error (an HTTP error status counts as one, a time-out too),
// `read` gets the reply as its input device and the result is true; otherwise
// nothing is read and the result is false. Redirects are not followed. A reply
// larger than the bound of `kind` is abandoned and counts as failed.
bool siteGet(const QString& url, const std::function<void(QIODevice*)>& read,
             SiteReply kind = SiteReply::List);
// The same with a reply time-out of its own (the updater's document fetches).
bool siteGet(const QString& url, const std::function<void(QIODevice*)>& read, SiteReply kind, int timeoutMs);
// The same, reading the whole body; `ok` tells whether the request succeeded.
QByteArray siteGetBytes(const QString& url, bool* ok = nullptr, SiteReply kind = SiteReply::List);

// Blocking form post: `url` is the endpoint followed by its query ("?k=v&k=v");
// it is turned into a URL the tolerant way (blanks and non-ASCII letters are
// percent-encoded from UTF-8, "&", "=", "+", "/", "?" stay as they are) and posted
// with an empty body and the header Content-Type "application/x-www-form-urlencoded".
// True when the reply finished without a network error (an HTTP error status and
// the time-out count as errors) within the bound of `kind`; `body` receives the
// reply's body when given.
bool sitePost(const QString& url, QByteArray* body = nullptr, SiteReply kind = SiteReply::Short);

// The document loop of the site's XML replies: reads tokens until the end of the
// document or the first error and calls `onStartElement` for the start of every
// element (at any depth). A read error ends the loop silently.
void readSiteXml(QIODevice* device, const std::function<void(QXmlStreamReader&)>& onStartElement);
// The record loop: with the reader at the start of a record element, reads up to
// the end of the element of the same name and calls `field(name, text)` for every
// element whose next token is text (empty elements and elements that begin with a
// child leave nothing). Returns false when the document ended or broke first:
// the caller drops such a partly read record.
bool readSiteXmlRecord(QXmlStreamReader& xml,
                       const std::function<void(const QString& name, const QString& text)>& field);
// A number field: the text as a decimal integer, 0 when it is not one.
int siteXmlNumber(const QString& text);
