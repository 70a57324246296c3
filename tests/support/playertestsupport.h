#pragma once

// Helpers shared by the tests that run the player's own code: a fresh store
// with the settings mirror, and the sample site set up for the whole window.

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

} // namespace PlayerTest
