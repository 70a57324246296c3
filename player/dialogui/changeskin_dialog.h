#pragma once

// The skin chooser: a small frameless window with the picture skins (the eight
// built-in ones, the user's own pictures and a tile that adds one), the colour
// skins and the transparency slider. It applies nothing itself: every choice
// goes out through skinClicked, skinColorClicked and skinOpacity, which its
// opener relays to the main window. It hides when it loses activation.
//
// A picture of the user's own is read (never moved or changed), scaled and
// saved into backgroundDir under a name made from its content: a full-size copy
// and a "thumbnail_" copy, whose path is the skin's path.

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class Entity_Skin;
class PushButton;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QStackedWidget;

class ChangeSkin_Dialog : public QWidget
{
    Q_OBJECT
public:
    // True while the chooser builds itself and while its opener shows it;
    // choices are ignored meanwhile.
    bool ignoreSelection = true;

    explicit ChangeSkin_Dialog(QWidget* parent = nullptr);
    ~ChangeSkin_Dialog() override;

    // ---- decisions ----

    // The size a picture is scaled to fit into so that it is at most
    // `maxWidth` wide (the factor taken in single precision, the sides cut
    // toward zero): 2000 x 1500 at 1280 gives 1279 x 959.
    static QSize scaledTarget(const QSize& size, int maxWidth);
    // The picture of a picture tile: an own picture's thumbnail and the add
    // tile show their path, a built-in skin its "_small" picture.
    static QString tilePicture(const QString& skinName, const QString& skinPath);
    // The copies of an own picture in `folder`: "own_" and 16 hexadecimal
    // digits of the content's SHA-1, with ".jpg" for a JPEG file name and
    // ".png" otherwise; the thumbnail has "thumbnail_" before that name.
    struct OwnPicture {
        QString full;
        QString thumbnail;
    };
    static OwnPicture ownPicturePaths(const QString& folder, const QString& sourceName,
                                      const QByteArray& content);
    // Reads the picture at `source` and saves its two scaled copies; false
    // (nothing written) when it cannot be read or decoded.
    static bool copyOwnPicture(const QString& source, const QString& folder, OwnPicture* copies);
    // The name of an own picture's row: "local_" and the date and time of
    // adding ("yyyy-MM-dd hh:mm:ss"), a second later for each name already
    // taken, so that deleting one row by its name deletes no other.
    static QString ownSkinName(const QDateTime& now, const QStringList& taken);
    // Whether `path` is a file directly inside `folder`.
    static bool isInFolder(const QString& path, const QString& folder);

    // Adds the picture at `file` as an own skin and reports it through
    // skinClicked; false (no row, no signal) when it cannot be read.
    bool addOwnPictureFile(const QString& file);

    // State and controls, for tests.
    QString selectedSkinName() const { return selectedName; }
    QString selectedSkinPath() const { return selectedPath; }
    QListWidgetItem* markedTile() const { return markedItem; }
    QListWidget* pictureList() const { return picList; }
    QListWidget* colourList() const { return colorList; }
    QStackedWidget* pages() const { return pageStack; }
    QSlider* opacitySlider() const { return skinSlider; }
    QLabel* opacityText() const { return opacityLabel; }
    PushButton* pictureButton() const { return bntPic; }
    PushButton* colourButton() const { return bntColor; }
    PushButton* networkButton() const { return bntNetworkPic; }
    const QList<Entity_Skin*>& pictureSkins() const { return *skinList; }
    const QList<Entity_Skin*>& colourSkins() const { return *colorSkinList; }

signals:
    void skinClicked(QString path);
    void skinColorClicked(QString path);
    void skinOpacity(int percent);

public slots:
    void selectedSkin(int row);
    void selectedSkinColor(int row);
    void bntPic_Click();
    void bntNetworkPic_Click();
    void bntColor_Click();
    void prgbarOpacy_ValueChanged();
    void on_picList_customContextMenuRequested(QPoint pos);
    void deleteSeedSlot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPictureList();
    void addOwnPicture();
    void showPage(int page);
    static QListWidget* tileList(const QSize& iconSize, int spacing);

    QString selectedName;
    QString selectedPath;
    QListWidget* networkPicList = nullptr;
    QListWidget* picList = nullptr;
    QListWidget* colorList = nullptr;
    QSlider* skinSlider = nullptr;
    QLabel* opacityLabel = nullptr;
    QList<Entity_Skin*>* skinList = nullptr;
    QList<Entity_Skin*>* colorSkinList = nullptr;
    QStackedWidget* pageStack = nullptr;
    PushButton* bntPic = nullptr;
    PushButton* bntNetworkPic = nullptr;
    PushButton* bntColor = nullptr;
    QListWidgetItem* markedItem = nullptr;

    bool m_pickingFile = false; // a file dialog of the chooser is open
};
