/*
 * Declares a dialog tied to one song: the id and name given at construction stay readable through
 * accessors, while the static shareUrl builds the page's address without needing a dialog.
 */
#pragma once

// The song's share page of the site in a skinned dialog.

#include <QString>
#include <QUrl>

#include "dropshadowdialog.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWebView;
class PushButton;

class Share_Dialog : public DropShadowDialog
{
    Q_OBJECT
public:
    // Pass the song name as plain text: shareUrl does the encoding, so a name already holding
    // "%20" would end up with "%2520".
    Share_Dialog(int musicId, QString songName, QWidget* parent = nullptr);
    ~Share_Dialog() override;

    void initTitleBar();
    // "<urlShare>?id=<musicId>&DJname=<songName percent-encoded as UTF-8>".
    static QString shareUrl(int musicId, const QString& songName);
    int musicId() const { return m_musicId; }
    QString songName() const { return m_songName; }
    QWebView* webView() const { return m_webView; }

public slots:
    void openLinkSlot(QUrl url);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_titleLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_logoLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QWebView* m_webView = nullptr;
    int m_musicId = 0;
    QString m_songName;
};
