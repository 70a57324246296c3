/*
 * Drives a page of radio stations and the radio songs that play from it. Stations come from the
 * local database or, when it has none, from the site's default list. Picking one fetches its songs
 * on a worker, and the answer becomes the player's current list under the name kRadioListName. Two
 * lists are owned here, m_stations and m_songs, and m_songListStationId tells which station the
 * loaded songs belong to. User actions are judged by gate() on a snapshot of sign-in, playing list
 * and song; passGate() turns a refusal into a toast or the sign-in dialog. Cloud answers arrive
 * from a shared collection and are filtered by requester.
 */
#include "m_radio_widget3.h"

#include "cloudcollection.h"
#include "cloudfoldermenu.h"
#include "desktopcentre.h"
#include "download_dialog.h"
#include "downloadrules.h"
#include "entity_music.h"
#include "entity_radio.h"
#include "entity_result.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainrightmiddlewidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "mediaplayer.h"
#include "pagejson.h"
#include "parser_collect_action.h"
#include "parser_collect_music.h"
#include "parser_radio.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "radioitem.h"
#include "radiolistwidget.h"
#include "radiomanager.h"
#include "radiomodel.h"
#include "register_dialog.h"
#include "share_dialog.h"
#include "signindialog.h"
#include "siteaddress.h"
#include "sitesong.h"
#include "skin.h"
#include "soundcore.h"
#include "utilities.h"

#include "ancestor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>

// Marks the player's list as the radio's: reloadRadioList() sets this name, and actionState(),
// slot_Play_Click() and slot_Next_Click() compare against it to learn whether the radio is on.
const char* const M_Radio_Widget3::kRadioListName = "radio";

namespace
{

const QString kNotPlaying = QStringLiteral("当前电台不在播放，不能进行此操作.");

// Closes a dialog the page opened before and lets it go.
template <typename D> void retire(QPointer<D>& dialog)
{
    if (!dialog)
        return;
    // Cut off first, so that closing the old dialog sends no signal to the page.
    QObject::disconnect(dialog, nullptr, nullptr, nullptr);
    dialog->close();
    // Deletion is deferred because the dialog may still be inside its own exec() further up the
    // stack; the pointer is cleared at once so the page does not use it meanwhile.
    dialog->deleteLater();
    dialog = nullptr;
}

void toast(const QString& text)
{
    if (popupNotifier)
        popupNotifier->showToast(text);
}

// Frees the elements and then the list itself; null is accepted, so callers can pass a list that
// was not loaded.
template <typename T> void freeList(QList<T*>* list)
{
    if (!list)
        return;
    qDeleteAll(*list);
    delete list;
}

} // namespace

M_Radio_Widget3::M_Radio_Widget3(QWidget* parent) : QWidget(parent)
{
    m_manager = new RadioManager(this);
    m_player = MediaPlayer::instance();
    m_skin = Skin::instance();
    m_pixelRatio = Skin::pixelRatio();

    m_listView = new RadioListWidget(this);
    m_slider = new PlayListSlider(this);
    connect(m_listView, &RadioListWidget::selectionChanged, this, &M_Radio_Widget3::playRadio);
    connect(m_listView, &RadioListWidget::signal_BreakHeart_Clicked, this,
            &M_Radio_Widget3::slot_BreakHeart_Clicked);
    connect(m_listView, &RadioListWidget::signal_Share_Clicked, this, &M_Radio_Widget3::slot_Share_Clicked);
    connect(m_listView, &RadioListWidget::signal_Collect_Clicked, this,
            &M_Radio_Widget3::slot_Collect_Clicked);
    connect(m_listView, &RadioListWidget::signal_Download_Clicked, this,
            &M_Radio_Widget3::slot_Download_Clicked);
    connect(m_listView, &RadioListWidget::signal_Play_Click, this, &M_Radio_Widget3::slot_Play_Click);
    connect(m_listView, &RadioListWidget::signal_Next_Click, this, &M_Radio_Widget3::slot_Next_Click);
    connect(m_listView, &RadioListWidget::signal_Heart_Click, this, &M_Radio_Widget3::slot_Heart_Click);
    connect(m_listView, &RadioListWidget::signal_Delete_Click, this, &M_Radio_Widget3::slot_Delete_Click);
    connect(m_listView, &RadioListWidget::signal_RadioImage_Click, this,
            &M_Radio_Widget3::slot_RadioImage_Click);
    connect(m_listView, &RadioListWidget::signal_AuthorImage_Click, this,
            &M_Radio_Widget3::slot_AuthorImage_Click);
    connect(m_slider, &PlayListSlider::sliderMoved, m_listView, &RadioListWidget::scroll);
    connect(m_listView, &RadioListWidget::positionChanged, m_slider, &PlayListSlider::setPos);
    connect(m_manager, &RadioManager::selectedPlayListChanged, m_listView, &RadioListWidget::setModel);
    // The connection above reports later changes of the selected list, so the model that exists
    // now is set by hand.
    m_listView->setModel(m_manager->selectedPlayList(), nullptr);

    if (m_skin)
        setCursor(m_skin->getCursor(16));
    // Needs the list view and the slider, which is why it comes after both are made.
    layoutChildren();

    // A filled list from the database passes to m_stations; a missing or empty one is freed, and
    // the default stations are asked from the site instead.
    QList<Entity_Radio*>* stored = database ? readRadioList(database) : nullptr;
    if (stored && !stored->isEmpty()) {
        replaceStations(stored);
        m_manager->readPlayLists(m_stations);
    } else {
        freeList(stored);
        startDefaultStations();
    }

    buildToolBar();

    m_spinner = new QProgressIndicator(this);
    m_spinner->resize(m_spinner->sizeHint());
    m_spinner->hide();
    m_spinner->setObjectName(QStringLiteral("loadingIndicator"));

    CloudCollection* cloud = CloudCollection::instance();
    // The collection is shared with other pages, so both slots compare the answer's requester with
    // this page before acting.
    connect(cloud, &CloudCollection::foldersAnswered, this, &M_Radio_Widget3::cloudFoldersAnswered);
    connect(cloud, &CloudCollection::answered, this, &M_Radio_Widget3::cloudAnswered);
}

M_Radio_Widget3::~M_Radio_Widget3()
{
    // The calls are cancelled before the lists go, because their answer handlers work on this page
    // and replace those same lists.
    m_stationsCall.cancel();
    m_songsCall.cancel();
    m_favouriteCall.cancel();
    freeList(m_stations);
    freeList(m_songs);
}

void M_Radio_Widget3::buildToolBar()
{
    m_toolBar = new QWidget(this);
    m_toolBar->setFixedSize(270, 25);
    m_toolBar->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 40%);"));
    // One pixel in from the left, which leaves free the light line that paintEvent() draws in
    // column 0.
    m_toolBar->move(1, 0);
    auto* row = new QHBoxLayout(m_toolBar);
    row->setContentsMargins(0, 0, 0, 0);
    m_randomButton = new PushButton(m_toolBar);
    m_randomButton->setPicName(QStringLiteral(":/sysButton/radiosequance"));
    m_addButton = new PushButton(m_toolBar);
    m_addButton->setPicName(QStringLiteral(":/sysButton/radioadd_buttonbig"));
    row->addSpacing(5);
    row->addWidget(m_randomButton, 0, Qt::AlignLeft);
    row->addStretch();
    row->addWidget(m_addButton, 0, Qt::AlignLeft);
    row->addSpacing(5);
    connect(m_randomButton, &QPushButton::clicked, this, &M_Radio_Widget3::bntSequence_Click);
    connect(m_addButton, &QPushButton::clicked, this, &M_Radio_Widget3::bntAddDianTai_Click);
}

RadioModel* M_Radio_Widget3::stations() const
{
    return m_manager->selectedPlayList();
}

bool M_Radio_Widget3::isRequestRunning() const
{
    // Besides its three own calls, the page counts as busy while the shared collection loads
    // folders, whoever asked for them, or works on an edit for this page.
    const CloudCollection* cloud = CloudCollection::instance();
    return m_stationsCall.busy() || m_songsCall.busy() || m_favouriteCall.busy() ||
           cloud->isLoadingFolders() || cloud->isBusyFor(this);
}

MainWidget* M_Radio_Widget3::mainWindow() const
{
    return ancestorOf<MainWidget>(this);
}

// ---- Decisions ---------------------------------------------------------------

M_Radio_Widget3::Gate M_Radio_Widget3::gate(Action action, const ActionState& s)
{
    // The site's actions on the song that plays take a song of the site.
    const Gate onSong = s.localSong ? Gate::LocalSongToast : Gate::Proceed;
    // The order of the tests decides which message wins when several conditions fail. radioPlaying
    // means that the radio's list is the current one, so a paused radio still counts.
    switch (action) {
    case Action::Dislike:
        if (!s.hasSongList)
            return Gate::Nothing;
        if (!s.radioPlaying)
            return Gate::NotPlayingToast;
        // A local song passes here, unlike in the other song actions: disliking acts on the
        // playing list and the local store, not on the site.
        return s.hasSong ? Gate::Proceed : Gate::Nothing;
    case Action::Share:
        if (!s.radioPlaying)
            return Gate::NotPlayingToast;
        return s.hasSong ? onSong : Gate::Nothing;
    case Action::CollectSong:
    case Action::Download:
        // A file of this computer in the list that plays is no one's to sign in for.
        if (s.radioPlaying && s.hasSong && s.localSong)
            return Gate::LocalSongToast;
        // Signing in comes before the playback test: signed out with another list on gives SignIn,
        // and the not-playing toast appears once a member is signed in.
        if (!s.signedIn)
            return Gate::SignIn;
        if (!s.radioPlaying)
            return Gate::NotPlayingToast;
        return s.hasSong ? onSong : Gate::Nothing;
    case Action::AddToFolder:
    case Action::FavouriteStation:
    case Action::FavouriteFromPage:
        return s.signedIn ? Gate::Proceed : Gate::SignIn;
    case Action::DeleteStation:
    case Action::StationPicture:
        return Gate::Proceed;
    case Action::UploaderPicture:
        // A picture click with no radio song is dropped silently, without the toast that the
        // buttons give.
        return s.radioPlaying && s.hasSong ? onSong : Gate::Nothing;
    }
    return Gate::Nothing;
}

QString M_Radio_Widget3::collectChoice(int folderId, int musicId)
{
    return CloudCollection::choice(folderId, musicId);
}

bool M_Radio_Widget3::opensAuthorPage(const QString& imageUrl)
{
    // The picture's address decides which page a click opens: one with "Pic120/" leads to the
    // author's page, while "pic120/" does not match and leads to the station's.
    return imageUrl.contains(QLatin1String("Pic120/"), Qt::CaseSensitive);
}

// Shuffles in place by n swaps of two drawn positions, taking 2n numbers from draw. With 5 songs,
// draws of 7 and then 13 swap positions 3 and 2. An empty list makes no draw, so there is no
// modulo by zero. Passing the generator in lets a caller fix the sequence.
void M_Radio_Widget3::shuffleSongs(QList<Entity_Music*>& songs, const std::function<quint32()>& draw)
{
    const int n = songs.size();
    for (int i = 0; i < n; ++i) {
        const quint32 c = draw();
        const quint32 e = draw();
        songs.swapItemsAt(int(e % quint32(n)), int(c % quint32(n)));
    }
}

// Takes the facts for gate() at one moment. It has to be taken anew for each action, since the
// song, the list and the member can change between clicks.
M_Radio_Widget3::ActionState M_Radio_Widget3::actionState() const
{
    ActionState s;
    s.signedIn = currentUser && !currentUser->HYname.isEmpty();
    PlayListModel* list = currentPlayList();
    s.radioPlaying = list && list->name() == QLatin1String(kRadioListName);
    const PlayListItem* song = currentSong();
    s.hasSong = song;
    // May be computed for a null song; gate() lets localSong decide only where hasSong is true as
    // well.
    s.localSong = SiteSong::offer(song) == SiteSong::Offer::NotOffered;
    s.hasSongList = m_songs && !m_songs->isEmpty();
    return s;
}

PlayListModel* M_Radio_Widget3::currentPlayList() const
{
    PlayListManager* manager = PlayListManager::instance();
    return manager ? manager->currentPlayList() : nullptr;
}

const PlayListItem* M_Radio_Widget3::currentSong() const
{
    return MediaPlayer::currentSong();
}

RadioItem* M_Radio_Widget3::stationAt(int row) const
{
    RadioModel* model = stations();
    RadioItem* item = model ? model->item(row) : nullptr;
    // The trailing add-a-station tile is a model row too. Returning null for it, as for a missing
    // item, spares the row handlers a separate test.
    if (!item || item->isAddStationItem())
        return nullptr;
    return item;
}

// ---- Workers (thread pool) ---------------------------------------------------

QList<Entity_Radio*>* M_Radio_Widget3::getRadioData(const QString& address)
{
    return parser_radio().get(address);
}

// Runs on a worker, so it is static and hands its result back by value. The station id travels
// with the songs, because the member may have picked another station by the time they arrive.
M_Radio_Widget3::StationSongs M_Radio_Widget3::getRadioMusicData(int stationId, const QString& address)
{
    StationSongs answer;
    answer.stationId = stationId;
    answer.songs = parser_collect_music().get(address);
    // Walks backwards so that removeAt() does not shift the rows still to be visited. The songs
    // dropped are those slot_BreakHeart_Clicked() stored for this station.
    for (int i = answer.songs->size() - 1; i >= 0; --i) {
        Entity_Music* song = answer.songs->at(i);
        if (database && isRadioMusicSkipped(database, stationId, song->musicid)) {
            answer.songs->removeAt(i);
            // The list holds plain pointers, so a record taken out of it has to be deleted here.
            delete song;
        }
    }
    shuffleSongs(*answer.songs, [] { return QRandomGenerator::global()->generate(); });
    return answer;
}

Entity_Result* M_Radio_Widget3::requestCollectRadio(const QString& address)
{
    return parser_collect_action().get(address);
}

// ---- Stations ------------------------------------------------------------------

void M_Radio_Widget3::replaceStations(QList<Entity_Radio*>* stations)
{
    // Handing in the list already held must not free it, or m_stations would point at deleted
    // memory.
    if (stations == m_stations)
        return;
    freeList(m_stations);
    m_stations = stations;
}

void M_Radio_Widget3::replaceSongs(QList<Entity_Music*>* songs, int stationId)
{
    // The same list may be handed in again, in which case it is kept and the station id alone is
    // updated.
    if (songs != m_songs)
        freeList(m_songs);
    m_songs = songs;
    m_songListStationId = stationId;
}

void M_Radio_Widget3::startDefaultStations()
{
    const QString address = urlDefaultRadioList;
    // The address is copied into the worker's lambda, so the worker reads nothing of the page. The
    // last function frees a list that is dropped instead of delivered.
    m_stationsCall.run(
        this, [address] { return getRadioData(address); },
        [this](QList<Entity_Radio*>* stations) { handleGetRadioData(stations); },
        [](QList<Entity_Radio*>* dropped) { freeList(dropped); });
}

void M_Radio_Widget3::handleGetRadioData(QList<Entity_Radio*>* stations)
{
    replaceStations(stations);
    m_manager->readPlayLists(m_stations);
}

// Takes stations handed over as a JSON array. New ones are stored, appended and the last of them
// is started; when none is new, the first element's station is looked up in the list and started
// instead.
void M_Radio_Widget3::addRadio(QString json)
{
    QJsonArray array;
    if (!parsePageJson(json, &array)) {
        toast(QStringLiteral("电台添加失败."));
        return;
    }
    RadioModel* model = stations();
    QList<RadioItem*> added;
    int firstId = 0;
    for (int i = 0; i < array.size(); ++i) {
        const PageStation station = pageStationRecord(array.at(i).toObject());
        const int id = station.id;
        // Remembered even if the station is skipped below, since the lookup at the end needs it
        // exactly when nothing was added.
        if (i == 0)
            firstId = id;
        // A station without a usable id can be neither stored nor asked for.
        if (id == 0)
            continue;
        if (database && radioExists(database, id))
            continue;
        Entity_Radio radio;
        radio.RID = id;
        radio.ZZname = station.name;
        radio.imgURL = station.imageUrl;
        radio.SCcount = station.collectCount;
        // Catches a station repeated within the same array. With a database the insert below
        // already makes radioExists() see it; without one this comparison is what prevents a
        // double row.
        bool known = false;
        for (const RadioItem* item : qAsConst(added))
            known = known || item->id() == QString::number(id);
        if (known)
            continue;
        auto* item = new RadioItem;
        item->insert(RadioItem::Id, QString::number(radio.RID));
        item->insert(RadioItem::Name, radio.ZZname);
        item->insert(RadioItem::ImageUrl, radio.imgURL);
        item->insert(RadioItem::LikeCount, QString::number(radio.SCcount));
        added << item;
        if (database)
            insertRadio(database, &radio);
    }

    if (!added.isEmpty() && model) {
        // The add tile has to stay last, so it is taken off before the new stations are appended
        // and a fresh one is put behind them.
        if (model->count() > 0 && model->item(model->count() - 1)->isAddStationItem())
            model->removeAt(model->count() - 1);
        model->add(added);
        model->add(RadioItem::makeAddStationItem());
        // Points at the last new station, just before the tile. Three stations and a tile, with
        // two added, make 6 rows; 6 - 2 is row 4, and the tile is row 5.
        const int row = model->count() - 2;
        model->setCurrent(row);
        m_listView->mouseDoubleClickEvent(row);
        toast(QStringLiteral("电台成功添加"));
        return;
    }
    // Items are left here only if there was no model to take them over.
    qDeleteAll(added);

    if (firstId != 0 && model) {
        for (int row = 0; row < model->count(); ++row) {
            if (model->item(row)->id().toInt() == firstId) {
                model->setCurrent(row);
                model->setSelected(row, true);
                m_listView->mouseDoubleClickEvent(row);
                return;
            }
        }
    }
    toast(QStringLiteral("电台成功添加"));
}

void M_Radio_Widget3::updateList()
{
    m_listView->updateList();
}

void M_Radio_Widget3::bntSequence_Click()
{
    RadioModel* model = stations();
    if (!model)
        return;
    // Counts the stations without the add tile, so that the draw below cannot land on it.
    int real = model->count();
    if (real > 0 && model->item(real - 1)->isAddStationItem())
        --real;
    const int current = model->currentIndex();
    const bool currentIsReal = current >= 0 && current < real;
    // With no station, or with a single one that is already current, there is no other row to find
    // and the loop below would not end.
    if (real == 0 || (real == 1 && currentIsReal))
        return;
    int row = current;
    // Draws until the row differs from the current one. With 5 stations and row 2 current, it
    // draws from 0 to 4 and repeats on a 2. With no current row (-1) the loop still runs once, and
    // the first draw counts.
    while (row == current || row < 0)
        row = int(QRandomGenerator::global()->bounded(real));
    model->setSelected(row, true);
    m_listView->mouseDoubleClickEvent(row);
}

void M_Radio_Widget3::bntAddDianTai_Click()
{
    if (MainWidget* window = mainWindow()) {
        if (MainRightWidget* right = window->rightWidget())
            right->middleWidget()->openRadioIndexPage();
    }
}

// ---- Playing a station ---------------------------------------------------------

void M_Radio_Widget3::playRadio(int row, int, int y)
{
    RadioItem* item = stationAt(row);
    if (!item)
        return;
    const int stationId = item->id().toInt();
    if (stationId <= 0)
        return;
    // The spinner sits at the height the list view reported and is raised above the list, which
    // would otherwise cover it.
    m_spinner->move(150, y);
    m_spinner->show();
    m_spinner->raise();
    m_spinner->startAnimation();
    // This is the station asked for. m_songListStationId stays with the old one until the new
    // songs arrive, because the old songs may still be playing.
    m_currentStationId = stationId;
    const QString address = SiteAddress::radioSongs(stationId);
    // Id and address are captured by value for the worker. An answer that is dropped still owns
    // its songs, so the last function frees them.
    m_songsCall.run(
        this, [stationId, address] { return getRadioMusicData(stationId, address); },
        [this](StationSongs answer) { handleGetRadioMusicData(answer); },
        [](StationSongs dropped) { freeList(dropped.songs); });
}

void M_Radio_Widget3::handleGetRadioMusicData(StationSongs answer)
{
    // Takes ownership of the songs. An empty answer still replaces the radio's list, but the
    // player is neither stopped nor started; the spinner goes in both cases.
    replaceSongs(answer.songs, answer.stationId);
    if (!m_songs->isEmpty()) {
        if (m_player)
            m_player->stop();
        reloadRadioList();
        if (m_player)
            m_player->play(-1);
    } else {
        reloadRadioList();
    }
    m_spinner->hide();
    m_spinner->stopAnimation();
}

void M_Radio_Widget3::reloadRadioList()
{
    if (PlayListManager* manager = PlayListManager::instance()) {
        // Makes m_songs the player's current list under the radio's name; from then on
        // actionState() reports the radio as playing.
        manager->readCurrentPlayLists(m_songs, QString::fromLatin1(kRadioListName));
        if (PlayListModel* songs = manager->currentPlayList())
            songs->setRadioStation(m_songListStationId);
    }
}

void M_Radio_Widget3::slot_Play_Click(int)
{
    // The row is ignored, as the button concerns the loaded songs. If another list is on, the
    // radio's list is put back and started; if the radio's is on, the click pauses it or plays on.
    PlayListModel* list = currentPlayList();
    if (!list || list->name() != QLatin1String(kRadioListName)) {
        // Before the first station has answered there is nothing to put back.
        if (!m_songs)
            return;
        if (m_player)
            m_player->stop();
        reloadRadioList();
        if (m_player)
            m_player->play(-1);
        return;
    }
    SoundCore* core = SoundCore::instance();
    if (core && core->state() == Plumo::Playing) {
        core->pause();
        return;
    }
    if (m_player)
        m_player->play(-1);
}

void M_Radio_Widget3::slot_Next_Click(int)
{
    if (!m_songs || m_songs->isEmpty())
        return;
    PlayListModel* list = currentPlayList();
    // If another list has taken over, the radio's is put back first, so that next() steps through
    // the radio songs and not through the other list.
    if (!list || list->name() != QLatin1String(kRadioListName))
        reloadRadioList();
    if (m_player)
        m_player->next();
}

// ---- Signing in ------------------------------------------------------------------

void M_Radio_Widget3::signInPrompt()
{
    // Closes an earlier prompt, so that the page has one sign-in dialog at a time.
    retire(m_signinDialog);
    m_signinDialog = new SigninDialog(this);
    connect(m_signinDialog, &SigninDialog::signal_userLogined, this, &M_Radio_Widget3::Logined);
    m_signinDialog->connectRegistration(this);
    if (MainWidget* window = mainWindow())
        m_signinDialog->connectToWindow(window);
    centreOnDesktop(m_signinDialog);
    // Blocks until the dialog closes, so callers return afterwards instead of going on with state
    // they read before.
    m_signinDialog->exec();
}

// Returns true for Proceed alone. After a sign-in prompt the answer is false even if the member
// did sign in, so the action has to be chosen again. Gate::Nothing is refused without a message.
bool M_Radio_Widget3::passGate(Action action)
{
    const Gate g = gate(action, actionState());
    if (g == Gate::SignIn) {
        signInPrompt();
        return false;
    }
    if (g == Gate::NotPlayingToast)
        toast(kNotPlaying);
    else if (g == Gate::LocalSongToast)
        toast(QString::fromUtf8(SiteSong::kNotASiteSongText));
    return g == Gate::Proceed;
}

void M_Radio_Widget3::Logined(QString userName)
{
    if (MainWidget* window = mainWindow())
        window->slot_logIned(userName);
}

void M_Radio_Widget3::register_button_Click()
{
    // Registration takes the place of the sign-in dialog, so that one is closed before the new
    // modal dialog opens.
    retire(m_signinDialog);
    retire(m_registerDialog);
    auto* dialog = new Register_Dialog(this);
    m_registerDialog = dialog;
    connect(dialog, &Register_Dialog::signal_userLogined, this, &M_Radio_Widget3::Logined);
    if (MainWidget* window = mainWindow())
        dialog->connectToWindow(window);
    centreOnDesktop(dialog);
    dialog->exec();
}

// ---- Station actions -------------------------------------------------------------

void M_Radio_Widget3::slot_BreakHeart_Clicked(int row)
{
    // The gate is asked first, so its toast or refusal applies even when the row is not a station.
    if (!passGate(Action::Dislike) || !stationAt(row))
        return;
    // Not null here: the gate let the action through because this list exists and carries the
    // radio's name.
    PlayListModel* list = currentPlayList();
    // The songs that play belong to the station whose list arrived last.
    const int stationId = m_songListStationId;
    // Read before the player stops and the row is removed, while the song is still the current
    // one.
    const int musicId = SiteSong::musicId(currentSong());
    // Ids of zero or less name no station or song to remember. What is stored here is left out by
    // getRadioMusicData() the next time the station is fetched.
    if (database && stationId > 0 && musicId > 0)
        insertRadioSkip(database, stationId, musicId);
    // Playback stops before the row goes, so the player is not on a song that is being removed; it
    // starts again afterwards with what is left.
    if (m_player)
        m_player->stop();
    // Its row goes, unless it went already.
    if (PlayListItem* row = list->currentItem())
        list->removeItem(row);
    if (m_player)
        m_player->play(-1);
}

void M_Radio_Widget3::slot_Share_Clicked(int)
{
    // Done before the gate, so an earlier share dialog goes even if this click is refused.
    retire(m_shareDialog);
    if (!passGate(Action::Share))
        return;
    // The gate passed, so there is a current song and it is one of the site's.
    const PlayListItem* song = currentSong();
    m_shareDialog = new Share_Dialog(SiteSong::musicId(song), song->value(PlayListItem::Name), this);
    centreOnDesktop(m_shareDialog);
    m_shareDialog->exec();
}

void M_Radio_Widget3::slot_Collect_Clicked(int)
{
    if (!passGate(Action::CollectSong))
        return;
    const int musicId = SiteSong::musicId(currentSong());

    if (CloudCollection::hasFolders()) {
        QMenu* menu =
            newCloudFolderMenu(this, musicId, [this](const QString& choice) { slot_AddCollect(choice); });
        // popup() returns at once and nothing here keeps the menu, so it deletes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(50, 20)));
        return;
    }

    // The member presses again once the folders are there.
    toast(QStringLiteral("获取收藏数据失败，请稍后再试。"));
    getCollectFolderData();
}

void M_Radio_Widget3::getCollectFolderData()
{
    CloudCollection::instance()->loadFolders(this);
}

void M_Radio_Widget3::cloudFoldersAnswered(QObject* requester)
{
    // Other pages load folders through the same collection; their answers are ignored here.
    if (requester == this)
        handleGetCollectFolderData();
}

void M_Radio_Widget3::handleGetCollectFolderData()
{
    // The folders are in cloudFolderList already; nothing opens by itself.
}

void M_Radio_Widget3::slot_AddCollect(QString choice)
{
    if (choice.isEmpty())
        return;
    // Asked again because the menu does not block and the member may have signed out while it was
    // open. This action knows two outcomes, sign in or proceed.
    if (gate(Action::AddToFolder, actionState()) == Gate::SignIn) {
        signInPrompt();
        return;
    }
    // A choice reads "<folder id>_<music id>": "12_345" gives folder 12 and song 345.
    m_collectFolderId = choiceFolderId(choice);
    m_collectMusicId = choiceMusicIds(choice).toInt();
    requestAddCollectMusic();
}

void M_Radio_Widget3::requestAddCollectMusic()
{
    CloudCollection::instance()->addSongs(this, m_collectFolderId, QString::number(m_collectMusicId));
}

void M_Radio_Widget3::cloudAnswered(const CloudAnswer& answer)
{
    // Tests the kind as well as the requester, since the collection reports other edits through
    // the same signal.
    if (answer.requester == this && answer.kind == CloudAnswer::Add)
        handleAddCollectMusic(answer);
}

void M_Radio_Widget3::handleAddCollectMusic(const CloudAnswer& answer)
{
    toast(CloudCollection::addedText(answer));
}

void M_Radio_Widget3::slot_Download_Clicked(int)
{
    if (!passGate(Action::Download))
        return;
    // The record serves as a test of whether the song may be offered, and the pointer frees it on
    // return. The dialog is given the playing item itself.
    const std::unique_ptr<Entity_Music> offered(DownloadRules::offeredSong(currentSong()));
    if (!offered)
        return;
    retire(m_downloadDialog);
    m_downloadDialog = new DownloadDialog(this);
    if (MainWidget* window = mainWindow())
        m_downloadDialog->connectToWindow(window);
    m_downloadDialog->setMusicItem(currentSong());
    centreOnDesktop(m_downloadDialog);
    m_downloadDialog->exec();
}

void M_Radio_Widget3::slot_Heart_Click(int row)
{
    RadioItem* item = stationAt(row);
    if (!item)
        return;
    if (gate(Action::FavouriteStation, actionState()) == Gate::SignIn) {
        signInPrompt();
        return;
    }
    const int id = pageStationNumber(item->id());
    if (id > 0)
        startFavourite(id);
}

void M_Radio_Widget3::collectRadio(QString json)
{
    if (gate(Action::FavouriteFromPage, actionState()) == Gate::SignIn) {
        signInPrompt();
        return;
    }
    QJsonArray array;
    if (!parsePageJson(json, &array))
        return;
    for (const QJsonValue& value : qAsConst(array)) {
        // Each element carries its station number under the key "a"; one without a usable number
        // is skipped and the others still go out.
        const int id = pageStationNumber(pageJsonText(value.toObject(), "a"));
        if (id > 0)
            startFavourite(id);
    }
}

// Needs a signed-in member, because currentUser is used without a test; both callers pass the gate
// first.
void M_Radio_Widget3::startFavourite(int stationId)
{
    const QString address = SiteAddress::collectRadio(currentUser->HYname, stationId);
    m_favouriteCall.run(
        this, [address] { return requestCollectRadio(address); },
        [this](Entity_Result* result) { handleCollectRadio(result); },
        [](Entity_Result* dropped) { delete dropped; });
}

void M_Radio_Widget3::handleCollectRadio(Entity_Result* result)
{
    // Null stands for a request without a usable answer and gets the failure text. The result is
    // owned here, and deleting null does nothing.
    toast(result ? result->backInfo : QStringLiteral("收藏失败."));
    delete result;
}

void M_Radio_Widget3::slot_Delete_Click(int row)
{
    RadioItem* item = stationAt(row);
    if (!item)
        return;
    // The id is copied out now, because the item leaves the model further down.
    const int id = item->id().toInt();
    // The store's delete of id 0 would empty the whole table.
    if (database && id > 0)
        deleteRadio(database, id);
    stations()->removeAt(row);
    // The rows below the removed one have moved up by one, so the view's playing row is corrected
    // before the list is refreshed.
    m_listView->adjustPlayingRow(row);
    m_listView->updateList();
}

void M_Radio_Widget3::slot_RadioImage_Click(int row)
{
    RadioItem* item = stationAt(row);
    if (!item)
        return;
    MainWidget* window = mainWindow();
    if (!window)
        return;
    if (opensAuthorPage(item->imageUrl()))
        window->slot_ClickRadioZuoZhe(item->id());
    else
        window->slot_ClickRadio(item->id());
}

void M_Radio_Widget3::slot_AuthorImage_Click(int)
{
    if (!passGate(Action::UploaderPicture))
        return;
    const PlayListItem* song = currentSong();
    if (MainWidget* window = mainWindow())
        window->slot_ClickAuthor(song->value(PlayListItem::HYhomeID), song->value(PlayListItem::UploadHy));
}

// ---- Layout, painting, events --------------------------------------------------

void M_Radio_Widget3::layoutChildren()
{
    const int r = m_pixelRatio;
    // Skips the layout while the page is too small. Integer division rounds toward zero, so at a
    // ratio of 1 a width of 251 still passes (-24 / 25 is 0), while 250 gives -1 and returns.
    if ((width() - 275 * r) / 25 < 0 || (height() - m_heightReserve * r) / 29 < 0)
        return;
    m_listView->resize(width(), height() - 26);
    m_listView->move(0, 26 * r);
    // Rounds the slider's height down to whole rows: with a row pitch of 60, a list 574 high would
    // get a slider of 540.
    m_slider->resize(10, m_listView->height() / RadioListWidget::kRowPitch * RadioListWidget::kRowPitch);
    m_slider->move(width() - 10, 26 * r);
}

void M_Radio_Widget3::resizeEvent(QResizeEvent* event)
{
    layoutChildren();
    QWidget::resizeEvent(event);
}

void M_Radio_Widget3::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // Starts at column 1, because both fills are translucent and would blend if they overlapped
    // the light line in column 0. The extra pixel on the right is clipped.
    painter.fillRect(QRect(1, 0, width(), height()), QColor(0, 0, 0, 104));
    painter.fillRect(QRect(0, 0, 1, height()), QColor(255, 255, 255, 25));
}

void M_Radio_Widget3::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from travelling on to the parent widget.
    event->accept();
}

void M_Radio_Widget3::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Announced after the base class has handled the event, so a close that was refused does not
    // emit closed().
    if (event->isAccepted())
        emit closed();
}
