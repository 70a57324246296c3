-- The local store, step 3: which list the last play list is (at most one
-- row). `kind` names its source ("local", "recent", "downloaded", "radio",
-- "cloud" or "other"), `list_id` the list within it (a local list's id, a
-- recent-play period -1 .. -6, a station, a cloud folder), `member` the
-- member a cloud folder belongs to, `current_row` the row that was current,
-- and `rows_up_to` the id of the list's last row in lastplay_music_list as
-- it was written with them: rows written since by a writer that knows
-- nothing of this table void the row.
CREATE TABLE lastplay_list (
  kind TEXT,
  list_id INTEGER,
  member TEXT,
  current_row INTEGER,
  rows_up_to INTEGER
);
