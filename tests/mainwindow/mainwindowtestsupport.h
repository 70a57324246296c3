#pragma once

// Helpers of the main window tests: the player's globals set up once against a
// stand-in site, and answers to modal boxes.

#include <QString>

#include <functional>
#include <memory>

class StandInSite;

namespace MainWindowTest
{

// Resources, style sheet, the site's hosts pointed at `site`, a short reply
// time-out, then the start-up's globals (database, settings row, server tables,
// storage folders under the test's folder). Runs the start-up once per process.
void setUpPlayer(StandInSite& site);

// Answers the next modal dialog that opens (a message box) with OK or Cancel,
// from a timer, while the caller runs exec(); gives up after 5 s or at the next
// closeStrayWindows(). The result gets the dialog's class name once answered.
std::shared_ptr<QString> answerNextModal(bool accept);

// Hides the windows left over by a test and drops the answers still waiting.
void closeStrayWindows();

// After the window's exit path asked the application to quit (no main loop
// runs in a test): lets the quit request pass, so that later modal loops run.
void settleQuitRequest();

// The test's own folder (PLUMO_TEST_WORKDIR, else the current folder).
QString workDir();

} // namespace MainWindowTest
