#pragma once

// Helpers shared by the tests that run the player's own code: a fresh store
// with the settings mirror, and the sample site set up for the whole window.

#include "samplesite.h"

#include <QList>

class MainWidget;
class QString;
class QVariant;
class StandInSite;

namespace PlayerTest
{

// Opens the store in the test's folder, creates its schema and the settings
// mirror (play mode 1, 64k songs, list 1 on show).
bool openTestStore();

// Serves the sample site from `site`, reads the site configuration and points
// every site host at `site`, with the sample site's cipher key and a reply
// limit of 3 s, and makes the program's global objects: the main window can
// start next.
void useSampleSite(StandInSite& site);

// The program's resources and the sample site served from `site` (see
// useSampleSite()), then the whole main window, shown: the caller waits for it
// to be exposed and deletes it.
MainWidget* showSampleSiteWindow(StandInSite& site);

// Runs `script` in the page the portal of `window` shows and returns its value.
QVariant runInPortal(MainWidget* window, const QString& script);
// True once the portal's page is parsed whole and holds the bridge: its own
// functions are defined only as the parser reaches them.
bool portalPageReady(MainWidget* window);

// The sample site's songs that the default list (list 1) does not hold yet,
// in the site's order.
QList<SampleSite::Song> sampleSongsOutsideDefaultList();

} // namespace PlayerTest
