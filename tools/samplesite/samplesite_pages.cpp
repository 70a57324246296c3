// The pages of the sample site. They are drawn by a shared script from the
// site's data (txt/data.js, written from the tables of samplesite.cpp), and
// hand songs, stations, downloads and sign-ins to the player through "api".
#include "samplesite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SampleSite
{

namespace
{

// Written out as txt/site.css. The selectors match class names that occur in the markup built by
// kScript and by pages(), so a class renamed here has to be renamed there too. The notice starts
// out transparent and fades in when notice() adds the class "show", then out again when its timer
// takes the class away two seconds later.
const char* const kStyle = R"CSS(
* { box-sizing: border-box; }
body { margin: 0; font-family: "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif; font-size: 13px;
       color: #2b3440; background: #eef1f4; }
a { color: #1f6f9e; text-decoration: none; }
a:hover { color: #e84838; }
.band { background: linear-gradient(#1c6a74, #0e3a46); color: #fff; padding: 10px 16px 0 16px; }
.band .logo { font-size: 20px; font-weight: bold; letter-spacing: 1px; }
.band .logo span { color: #9be15d; }
.band .slogan { font-size: 12px; color: #bfe3e6; margin-left: 10px; }
.nav { margin-top: 8px; }
.nav a { display: inline-block; color: #d8eef0; padding: 6px 12px; border-radius: 4px 4px 0 0; }
.nav a.on, .nav a:hover { background: #eef1f4; color: #0e3a46; }
.main { padding: 12px 16px 24px 16px; max-width: 820px; }
.card { background: #fff; border: 1px solid #d8dde3; border-radius: 6px; margin-bottom: 12px; }
.card h2 { margin: 0; padding: 8px 12px; font-size: 14px; border-bottom: 1px solid #e4e8ec;
           background: #f7f9fa; border-radius: 6px 6px 0 0; }
.card h2 .more { float: right; font-weight: normal; font-size: 12px; }
.card .body { padding: 8px 12px; }
table.songs { width: 100%; border-collapse: collapse; }
table.songs td { padding: 5px 4px; border-bottom: 1px dashed #e4e8ec; white-space: nowrap; }
table.songs td.num { color: #8a96a3; width: 22px; }
table.songs td.name { width: 100%; white-space: normal; }
table.songs td.name a { color: #2b3440; font-weight: bold; }
table.songs td.name a:hover { color: #e84838; }
table.songs td.who, table.songs td.time { color: #66727f; padding-right: 10px; }
button { font: inherit; font-size: 12px; border: 1px solid #5fa20a; background: #6ebe0a; color: #fff;
         border-radius: 3px; padding: 2px 8px; margin-left: 3px; cursor: pointer; }
button.light { background: #fff; color: #3f7d08; }
button:hover { background: #e84838; border-color: #b22a1e; color: #fff; }
.tools { padding: 6px 12px 10px 12px; }
.tools button { margin: 0 6px 0 0; padding: 4px 12px; }
.stations { display: flex; flex-wrap: wrap; }
.station { width: 250px; margin: 4px 10px 6px 0; display: flex; }
.station img { width: 60px; height: 60px; border-radius: 4px; margin-right: 8px; }
.station .title { font-weight: bold; }
.station .count { color: #8a96a3; font-size: 12px; margin: 2px 0 4px 0; }
.station button { margin: 0 3px 0 0; }
.lists .list { display: inline-block; width: 250px; margin: 4px 10px 6px 0; }
.lists .list .title { font-weight: bold; }
.lists .list .count { color: #8a96a3; font-size: 12px; margin: 2px 0 4px 0; }
.lists .list button { margin: 0 3px 0 0; }
.notice { position: fixed; right: 16px; bottom: 16px; background: #1f6fd1; color: #fff; padding: 8px 14px;
          border-radius: 4px; opacity: 0; transition: opacity 0.3s; }
.notice.show { opacity: 0.95; }
form.member { margin: 4px 0; }
form.member label { display: inline-block; width: 60px; color: #66727f; }
form.member input { font: inherit; padding: 3px 6px; border: 1px solid #c9d0d8; border-radius: 3px;
                    margin: 3px 0; width: 180px; }
.hint { color: #8a96a3; font-size: 12px; }
.foot { color: #8a96a3; font-size: 12px; padding: 0 16px 16px 16px; }
)CSS";

// The functions read the globals SONGS, STATIONS, FOLDERS and MEMBER, so data.js must be loaded
// before one of them is called. A click on a play button runs playSongs([id]); songJson() looks
// the ids up in SONGS and joins the records with commas, without enclosing brackets, and send()
// passes that text to the api method of the given name. Without window.api, as in an ordinary
// browser, send() only shows a notice. page() replaces the whole body and creates the element that
// notice() writes to; until then notice() returns quietly.
const char* const kScript = R"JS(
function hasApi() { return typeof window.api !== 'undefined'; }
function enc(text) { return encodeURIComponent(String(text)); }
function esc(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}
function songObject(s) {
  return { a: String(s.id), b: enc(s.name), c: enc(s.path), d: enc(s.time), e: enc(s.size), f: enc(s.uploader),
           g: String(s.tuijian), h: enc(String(s.homeId)), i: String(s.ding), j: String(s.cai) };
}
function songJson(ids) {
  return ids.map(function (id) { return JSON.stringify(songObject(SONGS[id])); }).join(',');
}
function stationObject(st) {
  return { a: String(st.id), b: enc(st.name), c: 'Pic120/' + st.id + '.jpg', d: String(st.collects) };
}
function stationJson(ids) {
  return ids.map(function (id) { return JSON.stringify(stationObject(stationById(id))); }).join(',');
}
function stationById(id) {
  for (var i = 0; i < STATIONS.length; ++i) if (STATIONS[i].id == id) return STATIONS[i];
  return null;
}
function notice(text) {
  var n = document.getElementById('notice');
  if (!n) return;
  n.textContent = text;
  n.className = 'notice show';
  clearTimeout(window.noticeTimer);
  window.noticeTimer = setTimeout(function () { n.className = 'notice'; }, 2000);
}
function send(name, text, done) {
  if (!hasApi()) { notice('请在 Plumo 播放器中打开本站'); return; }
  api[name](text);
  if (done) notice(done);
}
function playSongs(ids) { send('addMusic', songJson(ids), '已加入播放列表'); }
function appendSongs(ids) { send('appendMusicToList', songJson(ids), '已添加到列表'); }
function downloadSong(id) { send('addMusicSingleDownload', songJson([id])); }
function downloadSongs(ids) { send('addMusicDownload', songJson(ids)); }
function collectSong(id) { send('addCollectMusic', songJson([id])); }
function addStation(id) { send('addRadio', stationJson([id]), '电台已添加'); }
function collectStation(id) { send('addCollectRadio', JSON.stringify({ a: String(id) })); }
function followAuthor(id) { send('addGuangZhuAuthor', JSON.stringify({ a: String(id) })); }
function collectList(id) { send('addCollectMusicZJ', '{"a": "' + id + '"}'); }
function allIds() { var ids = []; for (var id in SONGS) ids.push(Number(id)); return ids; }
function idsOfGenre(genre) { return allIds().filter(function (id) { return SONGS[id].genre == genre; }); }
function idsOfUploader(name) { return allIds().filter(function (id) { return SONGS[id].uploader == name; }); }
function authorLink(s) {
  return '/txt/zhouZhe/index.asp?HYhomeID=' + s.homeId + '&UPLOADHY=' + enc(s.uploader);
}
function songRows(ids) {
  var html = '<table class="songs">';
  ids.forEach(function (id, i) {
    var s = SONGS[id];
    html += '<tr id="song-' + id + '"><td class="num">' + (i + 1) + '</td>' +
      '<td class="name"><a id="name-' + id + '" href="#" onclick="playSongs([' + id + ']);return false;">' +
      esc(s.name) + '</a></td>' +
      '<td class="who"><a href="' + authorLink(s) + '">' + esc(s.uploader) + '</a></td>' +
      '<td class="time">' + s.time + '</td><td>' +
      '<button id="play-' + id + '" onclick="playSongs([' + id + '])">播放</button>' +
      '<button class="light" id="append-' + id + '" onclick="appendSongs([' + id + '])">添加</button>' +
      '<button class="light" id="download-' + id + '" onclick="downloadSong(' + id + ')">下载</button>' +
      '<button class="light" id="collect-' + id + '" onclick="collectSong(' + id + ')">收藏</button>' +
      '</td></tr>';
  });
  return html + '</table>';
}
function songCard(title, ids, more) {
  var list = '[' + ids.join(',') + ']';
  return '<div class="card"><h2>' + esc(title) + (more ? '<span class="more">' + more + '</span>' : '') + '</h2>' +
    '<div class="body">' + songRows(ids) + '</div>' +
    '<div class="tools"><button id="play-all" onclick="playSongs(' + list + ')">全部播放</button>' +
    '<button class="light" id="append-all" onclick="appendSongs(' + list + ')">全部添加</button>' +
    '<button class="light" id="download-all" onclick="downloadSongs(' + list + ')">批量下载</button></div></div>';
}
function stationCards(title) {
  var html = '<div class="card"><h2>' + esc(title) +
    '<span class="more"><a href="/txt/dianTai/index.htm">全部电台</a></span></h2><div class="body stations">';
  STATIONS.forEach(function (st) {
    html += '<div class="station"><a href="/txt/dianTai/' + st.id + '.htm"><img src="/Pic120/' + st.id + '.jpg"></a>' +
      '<div><div class="title"><a href="/txt/dianTai/' + st.id + '.htm">' + esc(st.name) + '</a></div>' +
      '<div class="count">' + st.collects + ' 人收藏 · ' + st.songs.length + ' 首</div>' +
      '<button id="radio-' + st.id + '" onclick="addStation(' + st.id + ')">添加电台</button>' +
      '<button class="light" id="collect-radio-' + st.id + '" onclick="collectStation(' + st.id + ')">收藏</button>' +
      '<button class="light" id="follow-' + st.id + '" onclick="followAuthor(' + st.id + ')">关注</button>' +
      '</div></div>';
  });
  return html + '</div></div>';
}
function listCards(title) {
  var html = '<div class="card"><h2>' + esc(title) + '</h2><div class="body lists">';
  FOLDERS.forEach(function (f) {
    html += '<div class="list"><div class="title">' + esc(f.name) + '</div>' +
      '<div class="count">' + f.songs.length + ' 首</div>' +
      '<button class="light" id="play-list-' + f.id + '" onclick="playSongs([' + f.songs.join(',') + '])">播放歌单</button>' +
      '<button id="collect-list-' + f.id + '" onclick="collectList(' + f.id + ')">收藏歌单</button></div>';
  });
  return html + '</div></div>';
}
function memberJson(name, password) {
  return JSON.stringify({ a0: enc(name), a: enc(password), b: MEMBER.vip, c: MEMBER.vipDate, d: MEMBER.djbi,
                          e: MEMBER.jinbi, f: location.protocol + '//' + location.host + '/Pic48/' + MEMBER.homeId + '.jpg',
                          g: MEMBER.homeId });
}
function signIn(form) {
  var name = form.elements['name'].value, password = form.elements['password'].value;
  if (!name) { notice('请输入会员名'); return false; }
  document.cookie = 'member=' + enc(name) + '; path=/';
  send('signal_loginUser', memberJson(name, password), '登录成功');
  return false;
}
function updateMember(form) {
  var text = JSON.stringify({ a: form.elements['password'].value, b: MEMBER.vip, c: MEMBER.vipDate, d: MEMBER.djbi,
                              e: MEMBER.jinbi, f: location.protocol + '//' + location.host + '/Pic48/' + MEMBER.homeId + '.jpg',
                              g: MEMBER.homeId });
  send('signal_updateUser', text, '资料已更新');
  return false;
}
function signedInName() {
  var m = /(?:^|; )member=([^;]*)/.exec(document.cookie);
  return m ? decodeURIComponent(m[1]) : '';
}
function page(active, content) {
  var nav = [['home', '/txt/index.htm', '首页'], ['slow', '/txt/list1.htm', '慢摇'], ['house', '/txt/list2.htm', 'House'],
             ['radio', '/txt/dianTai/index.htm', '电台'], ['member', '/index.asp', '会员中心']];
  var html = '<div class="band"><span class="logo">Plumo <span>舞曲网</span></span>' +
    '<span class="slogan">本机示例站点 · 歌曲是几秒钟的音调</span><div class="nav">';
  nav.forEach(function (n) { html += '<a class="' + (n[0] == active ? 'on' : '') + '" href="' + n[1] + '">' + n[2] + '</a>'; });
  html += '</div></div><div class="main">' + content + '</div>' +
    '<div class="foot">示例站点，仅供在本机试用播放器。</div><div id="notice" class="notice"></div>';
  document.body.innerHTML = html;
}
function query(name) {
  var m = new RegExp('[?&]' + name + '=([^&#]*)').exec(location.search);
  return m ? decodeURIComponent(m[1].replace(/\+/g, ' ')) : '';
}
)JS";

// Wraps a page's own script in the common frame. The two shared scripts are linked in the head, so
// their globals and functions exist when the inline script runs, and the inline script stands
// inside the body because page() assigns to document.body. The title and the script are inserted
// as they are: markup characters in the title are not escaped, and a closing script tag inside the
// script would end it early.
QByteArray html(const QString& title, const QString& script)
{
    // The parts are joined with + instead of arg(), so a percent sign followed by a digit in a
    // finished script is left alone. The bytes are UTF-8 to agree with the charset named in the
    // head.
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title +
            QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"/txt/site.css\">\n"
                           "<script src=\"/txt/data.js\"></script>\n<script src=\"/txt/site.js\"></script>\n"
                           "</head>\n<body>\n<script>\n") +
            script + QStringLiteral("\n</script>\n</body></html>\n"))
        .toUtf8();
}

// A plain page of the member host or the help host: a title and some text.
QByteArray plainPage(const QString& title, const QString& text, const QString& active = QString())
{
    // The title and text land inside a single-quoted JavaScript string, so neither may contain a
    // single quote, a backslash or a line break; HTML markup in them is kept and takes effect. The
    // three-argument arg() replaces all markers in one pass, so a "%1" occurring in the title or
    // text is not filled in again. With the default empty name for the active tab, page()
    // highlights no tab.
    return html(title, QStringLiteral(
                           "page('%1', '<div class=\"card\"><h2>%2</h2><div class=\"body\">%3</div></div>');")
                           .arg(active, title, text));
}

// Turns the C++ tables into four JavaScript variables. The keys inserted here are the property
// names kScript reads, such as s.homeId or st.collects, so both sides must be changed together.
// The values are fixed when the file is generated: a change in the tables reaches the pages only
// after the site is written again.
QByteArray dataScript()
{
    // An object keyed by the id as text, so the script finds a song directly with SONGS[id].
    // JavaScript walks such integer keys in ascending order, so allIds() yields 9 before 10
    // whatever the order of songs(). If two songs had the same id, the later one would replace the
    // earlier.
    QJsonObject songTable;
    for (const Song& s : songs()) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), s.id);
        o.insert(QStringLiteral("name"), s.name);
        // This is the bare "/ID.mp3", for example "/7.mp3" for song 7, without a folder for the
        // bit rate. songObject() percent-encodes it before it goes to the player.
        o.insert(QStringLiteral("path"), s.path());
        // The minutes are the fixed text "00", and the seconds are padded to two digits, so 7
        // seconds give "00:07". The songs therefore have to be shorter than a minute for the time
        // to read correctly.
        o.insert(QStringLiteral("time"), s.playTime());
        // The size in megabytes at 320 kbit/s, as text without a unit. For 6 seconds: 6 * 320 =
        // 1920 kilobits, / 8 = 240 kilobytes, / 1024 = 0.234, written "0.23". Dividing by 8.0
        // makes the calculation floating point; with whole numbers the fraction would be lost. It
        // is worked out from the length, not measured from the MP3 file.
        o.insert(QStringLiteral("size"), QString::number(s.seconds * 320 / 8.0 / 1024.0, 'f', 2));
        o.insert(QStringLiteral("uploader"), s.uploader);
        o.insert(QStringLiteral("homeId"), s.homeId);
        o.insert(QStringLiteral("tuijian"), s.tuiJian);
        o.insert(QStringLiteral("ding"), s.ding);
        o.insert(QStringLiteral("cai"), s.cai);
        o.insert(QStringLiteral("genre"), s.genre);
        songTable.insert(QString::number(s.id), o);
    }
    // Shared by stations and folders. The ids are written as JSON numbers, which the script joins
    // into onclick arguments and uses as keys of SONGS. Each id must belong to a song in songs():
    // for an unknown one songRows() would read a property of undefined, and the exception would
    // stop the script before page() draws anything.
    auto idArray = [](const QList<int>& ids) {
        QJsonArray a;
        for (int id : ids)
            a.append(id);
        return a;
    };
    // An array, unlike the song table, so the cards appear in the order of stations().
    // stationById() searches it from the front and returns the first match, or null when there is
    // none.
    QJsonArray stationList;
    for (const Station& st : stations()) {
        stationList.append(QJsonObject{{QStringLiteral("id"), st.id},
                                       {QStringLiteral("name"), st.name},
                                       {QStringLiteral("collects"), st.collects},
                                       {QStringLiteral("songs"), idArray(st.songIds)}});
    }
    // The songs are included because the play button of a list sends their full records, while the
    // collect button sends just the folder's id.
    QJsonArray folderList;
    for (const Folder& f : folders()) {
        folderList.append(QJsonObject{{QStringLiteral("id"), f.id},
                                      {QStringLiteral("name"), f.name},
                                      {QStringLiteral("songs"), idArray(f.songIds)}});
    }
    const Member& m = member();
    // The password is left out of this public script: signIn() passes on whatever was typed into
    // the form. The vip, date and coin values are sent back to the player by signIn() and
    // updateMember(), and homeId also selects the picture "/Pic48/ID.jpg" in those messages.
    const QJsonObject memberObject{
        {QStringLiteral("vip"), m.vip},       {QStringLiteral("vipDate"), m.vipDate},
        {QStringLiteral("djbi"), m.djbi},     {QStringLiteral("jinbi"), m.jinbi},
        {QStringLiteral("homeId"), m.homeId}, {QStringLiteral("name"), m.name}};
    // Compact JSON can stand directly as a JavaScript value, and an empty table still gives a
    // valid {} or []. Declaring the values with var at the top level makes them globals that
    // site.js and the inline scripts can see. toJson() returns UTF-8, so the Chinese names keep
    // their bytes.
    return "var SONGS = " + QJsonDocument(songTable).toJson(QJsonDocument::Compact) +
           ";\nvar STATIONS = " + QJsonDocument(stationList).toJson(QJsonDocument::Compact) +
           ";\nvar FOLDERS = " + QJsonDocument(folderList).toJson(QJsonDocument::Compact) +
           ";\nvar MEMBER = " + QJsonDocument(memberObject).toJson(QJsonDocument::Compact) + ";\n";
}

// This markup is placed inside a single-quoted JavaScript string on two pages, so it uses double
// quotes only and has no line breaks. signIn() finds the fields by their name attributes, "name"
// and "password". Its false result, returned by onsubmit, keeps the browser from submitting the
// form and leaving the page.
const char* const kSignInForm =
    "<form class=\"member\" id=\"signin\" onsubmit=\"return signIn(this);\">"
    "<div><label>会员名</label><input name=\"name\" id=\"signin-name\"></div>"
    "<div><label>密码</label><input name=\"password\" id=\"signin-password\" type=\"password\"></div>"
    "<div><label></label><button id=\"signin-button\" type=\"submit\">登录</button></div></form>"
    "<div class=\"hint\">示例站点接受任何会员名和密码。</div>";

} // namespace

// Collects the files in memory and writes nothing itself. The paths here have no leading slash,
// while the links inside the pages start with one, so both count from the site root. Most pages
// hold just a short script that calls page() with cards built in the browser from data.js; the
// loop over stations() adds two pages for each station.
QList<QPair<QString, QByteArray>> pages()
{
    QList<QPair<QString, QByteArray>> files;
    // html() links these three files by their absolute addresses, so a path changed here must be
    // changed there as well, or the pages stay unstyled or blank.
    files << qMakePair(QStringLiteral("txt/site.css"), QByteArray(kStyle));
    files << qMakePair(QStringLiteral("txt/site.js"), QByteArray(kScript));
    files << qMakePair(QStringLiteral("txt/data.js"), dataScript());

    // The cards are plain strings, built first and joined, then given to page() in one call. The
    // last argument of songCard() is inserted as markup, which lets it carry the two links,
    // whereas the title is escaped.
    files << qMakePair(
        QStringLiteral("txt/index.htm"),
        html(QStringLiteral("Plumo 舞曲网"),
             QStringLiteral(
                 "page('home', songCard('今日推荐', allIds(), '<a href=\"/txt/list1.htm\">慢摇</a> · "
                 "<a href=\"/txt/list2.htm\">House</a>') + stationCards('热门电台') + "
                 "listCards('精选歌单'));")));
    files << qMakePair(QStringLiteral("txt/list1.htm"),
                       html(QStringLiteral("慢摇舞曲"),
                            QStringLiteral("page('slow', songCard('慢摇舞曲', idsOfGenre(1)));")));
    files << qMakePair(QStringLiteral("txt/list2.htm"),
                       html(QStringLiteral("House 精选"),
                            QStringLiteral("page('house', songCard('House 精选', idsOfGenre(2)));")));
    // No station data is written into this page; stationCards() reads STATIONS when the page is
    // opened. The fixed name "index" keeps it apart from the numbered station pages in the same
    // folder.
    files << qMakePair(
        QStringLiteral("txt/dianTai/index.htm"),
        html(QStringLiteral("电台"), QStringLiteral("page('radio', stationCards('全部电台'));")));
    // The file name and the script both carry the station's id, and the name and songs are looked
    // up through it in the browser. A new entry in stations() thus gets its pages without further
    // changes here, and stationCards() links to the first of them by the same "ID.htm" pattern.
    for (const Station& st : stations()) {
        files << qMakePair(
            QStringLiteral("txt/dianTai/%1.htm").arg(st.id),
            html(st.name, QStringLiteral("var st = stationById(%1); page('radio', stationCards('电台') + "
                                         "songCard(st.name + ' 的歌曲', st.songs));")
                              .arg(st.id)));
        // The marker %1 occurs twice, and one arg() call fills in both: station 5 gives
        // stationById(5) and followAuthor(5). The button is passed as the extra markup of
        // songCard(), so it appears in the card's heading.
        files << qMakePair(
            QStringLiteral("txt/zhouZhe/%1.htm").arg(st.id),
            html(st.name,
                 QStringLiteral(
                     "var st = stationById(%1); page('radio', songCard(st.name + ' 的作者推荐', "
                     "st.songs, '<button id=\"follow\" onclick=\"followAuthor(%1)\">关注作者</button>'));")
                     .arg(st.id)));
    }
    // One file serves all uploaders, because the name is taken from the address in the browser:
    // "?UPLOADHY=DJ%20A" gives "DJ A", which must equal a song's uploader exactly. An unknown or
    // missing name leaves the table empty. songCard() escapes the heading, so the name is shown as
    // text. The links come from authorLink(), which also adds HYhomeID; this page does not read
    // it.
    files << qMakePair(
        QStringLiteral("txt/zhouZhe/index.asp"),
        html(QStringLiteral("作者"),
             QStringLiteral("var who = query('UPLOADHY'); page('home', songCard(who + ' 上传的歌曲', "
                            "idsOfUploader(who)));")));

    // Member host. "/index.asp" is the member centre; with "?id=" it is the
    // comment page of a song (the comment host is the same server here).
    files << qMakePair(QStringLiteral("index.asp"),
                       html(QStringLiteral("会员中心"),
                            QStringLiteral("var id = Number(query('id'));\n"
                                           "if (id && SONGS[id]) {\n"
                                           "  page('home', '<div class=\"card\"><h2>评论：' + "
                                           "esc(SONGS[id].name) + '</h2><div class=\"body\">"
                                           "<p>还没有评论。</p></div></div>' + songCard('这首歌', [id]));\n"
                                           "} else if (signedInName()) {\n"
                                           "  page('member', '<div class=\"card\"><h2>会员中心</h2><div "
                                           "class=\"body\"><p id=\"welcome\">欢迎，' + "
                                           "esc(signedInName()) + '</p><p><a "
                                           "href=\"/userHome.asp\">我的主页</a> · <a href=\"/AQset.asp\">"
                                           "安全设置</a> · <a href=\"/pay.asp\">充值</a> · <a "
                                           "href=\"/HY_exitLogon.asp\">退出</a></p></div></div>' "
                                           "+ listCards('我的歌单'));\n"
                                           "} else {\n"
                                           "  page('member', '<div class=\"card\"><h2>会员登录</h2><div "
                                           "class=\"body\">%1</div></div>');\n"
                                           "}")
                                .arg(QString::fromUtf8(kSignInForm))));
    // The form is the one of the member centre, so signing in here takes the same path: signIn()
    // sets the "member" cookie, then sends signal_loginUser. The page is not redrawn afterwards;
    // index.asp shows the welcome text the next time it is opened, because it finds the cookie.
    files << qMakePair(QStringLiteral("HY_logon_qq.asp"),
                       html(QStringLiteral("QQ 登录"),
                            QStringLiteral("page('member', '<div class=\"card\"><h2>QQ 账号登录</h2>"
                                           "<div class=\"body\">%1</div></div>');")
                                .arg(QString::fromUtf8(kSignInForm))));
    // A cookie is removed by setting it again with an expiry in the past. The name and path have
    // to match those used in signIn(), otherwise the old cookie would stay and signedInName()
    // would still return the name. This page makes no api call.
    files << qMakePair(
        QStringLiteral("HY_exitLogon.asp"),
        html(QStringLiteral("退出登录"),
             QStringLiteral("document.cookie = 'member=; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT';\n"
                            "page('member', '<div class=\"card\"><h2>已退出</h2>"
                            "<div class=\"body\">您已退出登录。</div></div>');")));
    // updateMember() reads only the password field and fills the rest of the message from MEMBER.
    // Unlike the sign-in message, it carries no member name.
    files << qMakePair(
        QStringLiteral("AQset.asp"),
        html(QStringLiteral("安全设置"),
             QStringLiteral("page('member', '<div class=\"card\"><h2>安全设置</h2><div class=\"body\">"
                            "<form class=\"member\" onsubmit=\"return updateMember(this);\">"
                            "<div><label>新密码</label><input name=\"password\" id=\"new-password\" "
                            "type=\"password\"></div><div><label></label><button id=\"update-button\" "
                            "type=\"submit\">保存</button></div></form></div></div>');")));
    files << qMakePair(QStringLiteral("pay.asp"),
                       plainPage(QStringLiteral("充值"),
                                 QStringLiteral("示例站点不收费：VIP 与 DJ 币都是示例数据。"),
                                 QStringLiteral("member")));
    files << qMakePair(
        QStringLiteral("payJB.asp"),
        plainPage(QStringLiteral("购买金币"), QStringLiteral("示例站点不收费。"), QStringLiteral("member")));
    // The text holds an image tag, which works because plainPage() does not escape it. The picture
    // number is fixed here and is not taken from member().
    files << qMakePair(QStringLiteral("userHome.asp"),
                       plainPage(QStringLiteral("我的主页"),
                                 QStringLiteral("<img src=\"/Pic48/11.jpg\"> 示例会员的主页。"),
                                 QStringLiteral("member")));
    files << qMakePair(QStringLiteral("downDJ.asp"),
                       plainPage(QStringLiteral("下载记录"), QStringLiteral("示例站点不记录下载。"),
                                 QStringLiteral("member")));
    files << qMakePair(QStringLiteral("password.asp"),
                       plainPage(QStringLiteral("找回密码"), QStringLiteral("示例站点接受任何密码。"),
                                 QStringLiteral("member")));

    // Pages of the other windows and of the browser.
    files << qMakePair(
        QStringLiteral("miniweb/index.htm"),
        plainPage(QStringLiteral("每日推荐"), QStringLiteral("今天推荐：<b>夜色电音 Night Pulse</b>。")));
    // Built by hand instead of through html(), so it has no navigation band, style sheet or script
    // and shows its text even where scripts do not run. It therefore needs its own charset
    // declaration for the UTF-8 text.
    files << qMakePair(
        QStringLiteral("miniweb/pop.htm"),
        QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0;"
                   "font-family:sans-serif;font-size:13px\"><p id=\"text\" style=\"padding:8px\">"
                   "示例站点的通知：新歌已上线。</p></body></html>\n"));
    files << qMakePair(QStringLiteral("fenXiang.asp"),
                       plainPage(QStringLiteral("分享"), QStringLiteral("分享到：微博 · QQ 空间")));
    files << qMakePair(QStringLiteral("yiJian.asp"),
                       plainPage(QStringLiteral("意见反馈"), QStringLiteral("谢谢您的意见。")));
    // This name differs from the previous one only in the case of one letter, and the contents
    // differ too. Both addresses work as separate pages only if the site is written to a
    // case-sensitive file system; elsewhere the second file would replace the first.
    files << qMakePair(QStringLiteral("yijian.asp"),
                       plainPage(QStringLiteral("意见反馈"), QStringLiteral("请写下您的意见。")));
    files << qMakePair(QStringLiteral("help2014/index.htm"),
                       plainPage(QStringLiteral("帮助中心"), QStringLiteral("常见问题。")));
    // The numbers are listed one by one because they are not consecutive: there is no page 5 or 7.
    // Each goes into both the file name and the title, so "6" gives help2014/6.htm.
    for (const char* n : {"1", "2", "3", "4", "6", "8"}) {
        files << qMakePair(
            QStringLiteral("help2014/%1.htm").arg(QLatin1String(n)),
            plainPage(QStringLiteral("帮助 %1").arg(QLatin1String(n)), QStringLiteral("VIP 说明。")));
    }
    files << qMakePair(QStringLiteral("iPhone.htm"),
                       plainPage(QStringLiteral("iPhone 版"), QStringLiteral("手机版说明。")));
    files << qMakePair(QStringLiteral("android.htm"),
                       plainPage(QStringLiteral("Android 版"), QStringLiteral("手机版说明。")));
    return files;
}

} // namespace SampleSite
