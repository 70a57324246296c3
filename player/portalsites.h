#pragma once

// What the web portal knows of the site's hosts: which pages stay in its view,
// which links are dropped, which open in the system's browser, and the fixed
// addresses of its page openers. Plain functions of the site configuration, so
// they can be checked without a window.
//
// Hosts (all configuration, none built in):
//  - the nine site hosts whose pages stay in the view: image, XML, member,
//    affiliate, collection, song, counter, comment and member-picture host;
//  - the help host, the mobile-page host and the feedback-page host, used only
//    by the openers that give a page to the system's browser;
//  - the texts that mark an outside telecom operator's portal (host names or
//    numeric addresses); links to such pages are dropped.
//
// The site hosts of siteconfig.h serve eight of the nine kinds and the feedback
// page. The others are read from the site configuration like the rest:
//     [hosts]     help=host[:port]  mobile=..  member_picture=..
//     [operator]  hosts=first.example,10.0.0.1,second.example
// with the environment variables PLUMO_HOST_HELP, PLUMO_HOST_MOBILE and
// PLUMO_HOST_MEMBER_PICTURE winning over the file. A kind that is not set takes
// the host of a neighbour: help and mobile pages the XML host, member pictures
// the image host. Without "operator/hosts" the web notice's "operator/host" is
// taken.
//
// The site hosts and the operator's texts are read once per change of the site
// configuration (siteConfigGeneration()), the environment with them: every
// bridge request of a page is checked against them, so a check only compares.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Where a link followed in the portal goes.
enum class PortalLinkRoute {
    InView,  // a page of a site host: the view loads it
    Dropped, // an outside operator's page, or a scheme that is no web page: nothing happens
    Browser, // any other web page: the system's browser opens it
};

// The pages the portal opens at a fixed address.
enum class PortalPage {
    Home,           // XML host "/txt/index.htm"
    Logout,         // member host "/HY_exitLogon.asp"
    RadioIndex,     // XML host "/txt/dianTai/index.htm"
    PayCoin,        // member host "/payJB.asp"
    Pay,            // member host "/pay.asp"
    UserHome,       // member host "/userHome.asp"
    DownDJ,         // member host "/downDJ.asp"
    ExtendVip,      // member host "/pay.asp"
    UserIcon,       // member host "/userHome.asp"
    UserInfo,       // member host "/AQset.asp"
    ForgotPassword, // member host "/password.asp"
    MemberIndex,    // member host "/index.asp" (reloaded after a sign-in)
    Special1,       // help host "/help2014/1.htm"
    Special2,       // help host "/help2014/2.htm"
    Special3,       // help host "/help2014/3.htm"
    Special4,       // help host "/help2014/4.htm"
    Special5,       // help host "/help2014/6.htm"
    HelpCentre,     // help host "/help2014/"
    NewGuide,       // help host "/help2014"
    Feedback,       // feedback-page host "/yijian.asp"
    Iphone,         // mobile-page host "/iPhone.htm"
    Android,        // mobile-page host "/android.htm"
    DownloadHelp,   // help host "/help2014/8.htm" (the download page's help)
};

// The addresses of the nine site hosts (scheme, host and port), in the order
// image, XML, member, affiliate, collection, song, counter, comment, member
// picture.
QList<QUrl> portalSiteOrigins();
// The outside operator's texts, lower case.
QStringList portalOperatorHosts();
// How often the site hosts and the operator's texts were read from the
// configuration so far: once for each change of it that a check met.
int portalSiteHostReads();

// True when the address is a web page on one of the nine site hosts: the same
// scheme (http or https), the same host compared whole and without regard to
// case, and the same port (the port the address names or its scheme's default,
// against the configured port or the configured scheme's default), and no
// user information.
bool isPortalSiteAddress(const QUrl& url);
// Where a link followed in the view goes: a site page stays in the view; a page
// whose host is an operator's text is dropped; another http, https or mailto
// address goes to the browser; anything else (file, data, custom schemes) is
// dropped.
PortalLinkRoute routePortalLink(const QUrl& url);

// The address of a fixed page.
QUrl portalPageUrl(PortalPage page);
// The uploader's page, SiteAddress::authorPage as an address.
QUrl portalAuthorPageUrl(const QString& homeId, const QString& uploader);
// XML host "/txt/dianTai/<id>.htm"; an empty address unless the id is digits.
QUrl portalRadioPageUrl(const QString& id);
// XML host "/txt/zhouZhe/<id>.htm"; an empty address unless the id is digits.
QUrl portalRadioAuthorPageUrl(const QString& id);

// True for a non-empty text of ASCII digits only.
bool isDigitsOnly(const QString& text);
