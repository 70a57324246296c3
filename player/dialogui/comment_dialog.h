#pragma once

// The song's comment page of the site in a skinned dialog. The page reaches the
// player through the bridge "api": it asks for the member's name and home id and
// hands over songs for the current list.

#include <QString>
#include <QUrl>

#include "dropshadowdialog.h"

class DuridApi;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWebFrame;
class QWebView;
class PushButton;

class Comment_Dialog : public DropShadowDialog
{
    Q_OBJECT
public:
    Comment_Dialog(int musicId, QWidget* parent = nullptr);
    ~Comment_Dialog() override;

    void initTitleBar();
    int musicId() const { return m_musicId; }
    QWebView* webView() const { return m_webView; }

signals:
    // A song JSON text the page handed over, unchanged.
    void transferAddMusic(QString json);

public slots:
    QString slot_loadUser(QString);
    QString slot_loadUserHomeID(QString);
    void slot_addMusicToList(QString json);
    void openLinkSlot(QUrl url);
    void attachWindowObject();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DuridApi* m_api = nullptr;
    QWebFrame* m_mainFrame = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QWebView* m_webView = nullptr;
    int m_musicId = 0;
};
