#pragma once

// The small pop-up under the player panel's vote buttons: how many "顶" and "踩"
// votes the site counts for a song. Counts come from the day cache in the store
// or, when the cache has nothing from today, from the site's vote service.

#include <QString>
#include <QWidget>

#include "sitecall.h"

class QLabel;
class QProgressIndicator;
class Entity_DingCai;

class Dingcai_Dialog : public QWidget
{
    Q_OBJECT
public:
    // The player panel passes itself.
    explicit Dingcai_Dialog(QWidget* parent = nullptr);
    ~Dingcai_Dialog() override;

    // Shows the counts of that song, from the cache or by a request; 0 empties the labels.
    void loadData(int musicId);

    // What the panel shows now (for its owner and the tests).
    QString upText() const;
    QString downText() const;
    bool isLoading() const;

public slots:
    // Shows and stores the reply of the latest request.
    void handleLoadData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QProgressIndicator* m_spinner = nullptr;
    QLabel* m_upLabel = nullptr;
    QLabel* m_downLabel = nullptr;
    Entity_DingCai* m_reply = nullptr;
    int m_musicId = 0;
    SiteCall m_voteCall;
};
