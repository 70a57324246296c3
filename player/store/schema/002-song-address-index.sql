-- The local store, step 2: local songs are found by their address.
CREATE INDEX local_music_list_upload_url ON local_music_list (upload_url);
