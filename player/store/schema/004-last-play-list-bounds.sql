-- The local store, step 4: while the last play list is written in steps (and
-- after a write that was cut off), the one row of this table names the rows of
-- lastplay_music_list that make the list: those with an id up to kept_to, and
-- those from new_from up to new_to. Without a row, every row belongs to it.
CREATE TABLE lastplay_list_bounds (
  kept_to INTEGER NOT NULL,
  new_from INTEGER NOT NULL,
  new_to INTEGER NOT NULL
);
