-- The local store, step 1: every table, index and seed row of a new database.
-- Statements end with a semicolon at the end of a line.
CREATE TABLE psyfolder (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  folder_name TEXT
);
CREATE TABLE folder (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  folder_name varchar(200),
  music_count integer,
  sortid integer
);
INSERT INTO folder (folder_name, music_count, sortid) VALUES ('默认列表', 0, 1);
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_name varchar(200),
  password varchar(200)
);
CREATE TABLE setting (
  version int DEFAULT 1,
  currentuser_name varchar(200),
  password varchar(200),
  autologin INTEGER,
  skin_name varchar(20),
  eq_name varchar(200),
  opacity int DEFAULT 0,
  playing_music_type varchar(200),
  login_start bool DEFAULT 0,
  close_exit bool DEFAULT 0,
  news_showing INTEGER DEFAULT 1,
  auto_start bool DEFAULT 0,
  default_player bool DEFAULT 0,
  voice_option bool DEFAULT 0,
  option_in INTEGER DEFAULT 0,
  option_out INTEGER DEFAULT 0,
  download_folder TEXT,
  cache_folder TEXT,
  auto_cache bool DEFAULT 1,
  auto_cache_size INTEGER DEFAULT 0,
  download_thread_count INTEGER DEFAULT 2,
  voice_volumn INTEGER DEFAULT 100,
  mute INTEGER DEFAULT 1,
  key_set_ver TEXT,
  days INTEGER,
  pid TEXT,
  playmode INTEGER DEFAULT 1,
  lastlogindate TEXT,
  vipexpirealert bool DEFAULT 0,
  lastvipmentiondate TEXT,
  downloaded64kcount INTEGER NOT NULL DEFAULT 0,
  downloadeddate TEXT,
  lastdisplaynews TEXT,
  opacity_mini int DEFAULT 0,
  lasttab int,
  lasttab_id int,
  lasttab_musicid int
);
INSERT INTO setting (version, currentuser_name, password, autologin, skin_name, eq_name, opacity, playing_music_type) VALUES (8, '', '', 0, ':/skin/skin_3', '', 0, '64k');
CREATE TABLE default_music_list (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  musicid INTEGER,
  name TEXT,
  playtime TEXT,
  filesize TEXT,
  uploadhy TEXT,
  downdjbi TEXT,
  TuiJian TEXT,
  status TEXT,
  upload_url TEXT,
  local_url TEXT,
  local_folder TEXT,
  format TEXT,
  Album TEXT,
  musickey TEXT,
  ding TEXT,
  cai TEXT,
  musictype INTEGER,
  HYhomeID TEXT,
  sortkey NVARCHAR(50),
  filelength INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX default_music_list_musickey ON default_music_list (musickey);
CREATE INDEX default_music_list_sortkey ON default_music_list (sortkey);
CREATE INDEX default_music_list_url ON default_music_list (local_url);
CREATE TABLE lastplay_music_list (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  musicid INTEGER,
  name TEXT,
  playtime TEXT,
  filesize TEXT,
  uploadhy TEXT,
  downdjbi TEXT,
  TuiJian TEXT,
  status TEXT,
  upload_url TEXT,
  local_url TEXT,
  local_folder TEXT,
  format TEXT,
  Album TEXT,
  musickey TEXT,
  ding TEXT,
  cai TEXT,
  musictype INTEGER,
  HYhomeID TEXT,
  sortkey NVARCHAR(50),
  filelength INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX lastplay_music_list_musickey ON lastplay_music_list (musickey);
CREATE INDEX lastplay_music_list_sortkey ON lastplay_music_list (sortkey);
CREATE INDEX lastplay_music_list_url ON lastplay_music_list (local_url);
CREATE TABLE local_music_list (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  musicid INTEGER,
  name TEXT,
  playtime TEXT,
  filesize TEXT,
  uploadhy TEXT,
  downdjbi TEXT,
  TuiJian TEXT,
  status TEXT,
  upload_url TEXT,
  local_url TEXT,
  local_folder TEXT,
  format TEXT,
  Album TEXT,
  musickey TEXT,
  ding TEXT,
  cai TEXT,
  musictype INTEGER,
  HYhomeID TEXT,
  sortkey NVARCHAR(50),
  filelength INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX local_music_list_musickey ON local_music_list (musickey);
CREATE INDEX local_music_list_sortkey ON local_music_list (sortkey);
CREATE INDEX local_music_list_url ON local_music_list (local_url);
CREATE TABLE recent_music_list (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  musicid INTEGER,
  name TEXT,
  playtime TEXT,
  filesize TEXT,
  uploadhy TEXT,
  downdjbi TEXT,
  TuiJian TEXT,
  status TEXT,
  upload_url TEXT,
  local_url TEXT,
  local_folder TEXT,
  format TEXT,
  Album TEXT,
  musickey TEXT,
  ding TEXT,
  cai TEXT,
  musictype INTEGER,
  HYhomeID TEXT,
  play_date DATE,
  sortkey NVARCHAR(50),
  filelength INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX recent_music_list_musickey ON recent_music_list (musickey);
CREATE INDEX recent_music_list_sortkey ON recent_music_list (sortkey);
CREATE INDEX recent_music_list_url ON recent_music_list (local_url);
CREATE INDEX recent_music_list_play_date ON recent_music_list (play_date);
CREATE TABLE musicdownlog (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  musicid INTEGER,
  name TEXT,
  playtime TEXT,
  filesize TEXT,
  uploadhy TEXT,
  downdjbi TEXT,
  TuiJian TEXT,
  status TEXT,
  upload_url TEXT,
  local_url TEXT,
  local_folder TEXT,
  format TEXT,
  Album TEXT,
  musickey TEXT,
  ding TEXT,
  cai TEXT,
  musictype INTEGER,
  HYhomeID TEXT,
  sortkey NVARCHAR(50),
  filelength INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX musicdownlog_musickey ON musicdownlog (musickey);
CREATE INDEX musicdownlog_sortkey ON musicdownlog (sortkey);
CREATE INDEX musicdownlog_url ON musicdownlog (local_url);
CREATE TABLE musicdowned (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  musicid INTEGER,
  name TEXT,
  playtime TEXT,
  filesize TEXT,
  uploadhy TEXT,
  downdjbi TEXT,
  TuiJian TEXT,
  status TEXT,
  upload_url TEXT,
  local_url TEXT,
  local_folder TEXT,
  format TEXT,
  Album TEXT,
  musickey TEXT,
  ding TEXT,
  cai TEXT,
  musictype INTEGER,
  HYhomeID TEXT,
  sortkey NVARCHAR(50),
  filelength INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX musicdowned_musickey ON musicdowned (musickey);
CREATE INDEX musicdowned_sortkey ON musicdowned (sortkey);
CREATE INDEX musicdowned_url ON musicdowned (local_url);
CREATE TABLE folder_music_list (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  musickey TEXT,
  folderid INTEGER
);
CREATE INDEX folder_music_list_folderid ON folder_music_list (folderid);
CREATE INDEX folder_music_list_musickey ON folder_music_list (musickey);
CREATE TABLE music_dingcai (
  musicid INTEGER,
  ding INTEGER,
  cai INTEGER,
  renqi INTEGER,
  download INTEGER,
  n1 INTEGER,
  n2 INTEGER,
  n3 INTEGER,
  update_date TEXT
);
CREATE INDEX music_dingcai_musicid ON music_dingcai (musicid);
CREATE TABLE skin (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  skin_name varchar(200),
  skin_path varchar(200)
);
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_1', ':/skin/skin_1');
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_2', ':/skin/skin_2');
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_3', ':/skin/skin_3');
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_4', ':/skin/skin_4');
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_5', ':/skin/skin_5');
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_6', ':/skin/skin_6');
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_7', ':/skin/skin_7');
INSERT INTO skin (skin_name, skin_path) VALUES ('skin_8', ':/skin/skin_8');
CREATE TABLE colorskin (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  skin_name varchar(200),
  skin_path varchar(200)
);
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color1', '#e4916f');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color2', '#e7a777');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color3', '#ecc081');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color4', '#eee98d');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color5', '#c0d48f');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color6', '#80be8f');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color7', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color8', '#808080');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color9', '#7fa0cd');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color10', '#b0a9c8');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color11', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color12', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color13', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color14', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color15', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color16', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color17', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color18', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color19', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color20', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color21', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color22', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color23', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color24', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color25', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color26', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color27', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color28', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color29', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color30', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color31', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color32', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color33', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color34', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color35', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color36', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color37', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color38', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color39', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color40', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color41', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color42', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color43', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color44', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color45', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color46', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color47', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color48', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color49', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color50', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color51', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color52', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color53', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color54', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color55', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color56', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color57', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color58', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color59', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color60', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color61', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color62', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color63', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color64', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color65', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color66', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color67', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color68', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color69', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color70', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color71', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color72', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color73', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color74', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color75', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color76', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color77', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color78', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color79', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color80', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color81', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color82', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color83', '#8c8c8c');
INSERT INTO colorskin (skin_name, skin_path) VALUES (':/skin/color84', '#8c8c8c');
CREATE TABLE radio (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  RID INTEGER,
  ZZname varchar(200),
  imgURL varchar(200),
  SCcount varchar(200)
);
CREATE TABLE radio_skip_music (
  RID INTEGER,
  MusicID INTEGER
);
CREATE TABLE eq_info (
  _id INTEGER PRIMARY KEY AUTOINCREMENT,
  icon TEXT,
  name TEXT,
  volumn INTEGER,
  eq1 INTEGER,
  eq2 INTEGER,
  eq3 INTEGER,
  eq4 INTEGER,
  eq5 INTEGER,
  eq6 INTEGER,
  eq7 INTEGER,
  eq8 INTEGER,
  eq9 INTEGER,
  eq10 INTEGER,
  bass INTEGER,
  surround INTEGER,
  is_system_eq INTEGER
);
CREATE UNIQUE INDEX eq_info_name ON eq_info (name);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('default', '默认', 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('club', '俱乐部', 10, 0, 0, 4, 6, 6, 6, 4, 0, 0, 0, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('dance', '舞曲', 10, 10, 7, 2, 0, 0, -6, -8, -8, 0, 0, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('fullbass', '重低音', 10, 14, 14, 14, 8, 4, -4, -9, -10, -11, -11, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('fulltreble', '高音', 10, -10, -10, -10, -5, 3, 11, 16, 16, 16, 17, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('fullbasstreble', '高低音', 10, 7, 6, 0, -8, -5, 2, 9, 11, 12, 12, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('headphones', '耳机', 10, 5, 10, 5, -4, 0, -6, -8, -8, 0, 0, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('largehall', '音乐厅', 10, 10, 10, 6, 6, 0, -5, -5, -5, 0, 0, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('live', '现场', 10, -5, 0, 4, 5, 6, 6, 4, 3, 3, 2, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('party', '派对', 10, 7, 7, 0, 0, 0, 0, 0, 0, 7, 7, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('pop', '流行', 10, -2, 5, 7, 8, 5, -1, -3, -3, -2, -2, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('reggae', '雷吉', 10, 0, 0, -1, -6, 0, -7, -7, 0, 0, 0, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('rock', '摇滚', 10, 8, 5, -6, -8, -4, 4, 9, 11, 11, 11, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('soft', '轻柔', 10, 5, 2, -1, -3, -1, 4, 9, 10, 11, 12, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('ska', '斯卡', 10, -3, -5, -5, -1, 4, 6, 9, 10, 11, 10, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('softrock', '轻摇滚', 10, 4, 4, 2, -1, -5, -6, -4, -1, 3, 9, 1, 1, 1);
INSERT INTO eq_info (icon, name, volumn, eq1, eq2, eq3, eq4, eq5, eq6, eq7, eq8, eq9, eq10, bass, surround, is_system_eq) VALUES ('techno', '高科技', 10, 8, 6, 0, -6, -5, 0, 8, 10, 10, 9, 1, 1, 1);
CREATE TABLE key_set (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key_name varchar(200),
  min_n INTEGER,
  max_n INTEGER,
  key_type INTEGER
);
