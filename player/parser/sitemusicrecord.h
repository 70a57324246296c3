#pragma once

class Entity_Music;
class QXmlStreamReader;

// Reads one song record ("PLANT") of a song list reply, with the reader at its
// start element. A new record, or nullptr when the document ended or broke
// inside the record.
Entity_Music* readSiteMusicRecord(QXmlStreamReader& xml);
