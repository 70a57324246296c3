#pragma once

// Helpers of the radio tests: the player's globals against a stand-in site, and
// small stations and songs made on the spot.

#include <QList>
#include <QString>

class Entity_Radio;
class RadioItem;
class StandInSite;

namespace RadioTest
{

// Resources, the site's hosts pointed at `site` (when given), a short reply
// time-out, the database with its schema in the test's folder, the settings
// mirror, the member record, the toast, the shared network access manager and
// the storage folders under the test's folder. Runs once per process; later
// calls only point the hosts again.
bool setUpPlayer(StandInSite* site = nullptr);

// A new station item.
RadioItem* station(int id, const QString& name, const QString& imageUrl = QString(), int likes = 0);
// A new station record.
Entity_Radio* record(int id, const QString& name, const QString& imageUrl = QString(), int likes = 0);

// Removes every row of the tables `radio` and `radio_skip_music`.
void clearRadioTables();

// The test's own folder.
QString workDir();

} // namespace RadioTest
