/*
 * Shows a song's up and down vote counts in a pop-up, reading the store first and asking the site
 * only when the stored row is not from today. loadData drops the running call, empties the labels,
 * then fills them from the store or starts a request. The reply becomes m_reply, and
 * handleLoadData shows it and writes it back with today's stamp, which lets the next loadData for
 * that song skip the network.
 */
#include "dingcai_dialog.h"

#include "entity_dingcai.h"
#include "globals.h"
#include "localdatabase.h"
#include "parser_vote.h"
#include "popuppanel.h"
#include "qprogressindicator.h"
#include "siteaddress.h"

#include <QGridLayout>
#include <QLabel>

#include <memory>

namespace
{
// One format serves both the stamp and the comparison, so the cache test is plain text equality
// and a row stamped yesterday fails it.
QString todayText()
{
    return storeToday().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

Dingcai_Dialog::Dingcai_Dialog(QWidget* parent) : QWidget(parent)
{
    m_reply = new Entity_DingCai;
    initPopupPanel(this, QStringLiteral(":/sysButton/dingcai_block"));
    resize(185, 73);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 15, 10, 10);
    grid->setRowMinimumHeight(0, 15);

    m_upLabel = new QLabel;
    m_upLabel->setTextFormat(Qt::PlainText);
    m_downLabel = new QLabel;
    m_downLabel->setTextFormat(Qt::PlainText);

    m_spinner = new QProgressIndicator(this);
    m_spinner->hide();
    // resize() has already run, so the spinner's top left corner lands at 92, 36: the integer
    // halves of 185 and 73.
    m_spinner->move(width() / 2, height() / 2);

    grid->addWidget(new QLabel(QStringLiteral("顶：")), 0, 0);
    grid->addWidget(m_upLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("踩：")), 0, 2);
    grid->addWidget(m_downLabel, 0, 3);
    setLayout(grid);
}

Dingcai_Dialog::~Dingcai_Dialog()
{
    // Cancelled before the delete, because the reply handler captures this and replaces m_reply.
    m_voteCall.cancel();
    delete m_reply;
}

void Dingcai_Dialog::loadData(int musicId)
{
    // Whatever was asked before is about another showing: its answer is dropped.
    m_voteCall.cancel();
    m_spinner->stopAnimation();
    m_spinner->hide();
    m_upLabel->setText(QString());
    m_downLabel->setText(QString());
    m_musicId = musicId;
    if (musicId == 0)
        return;

    std::unique_ptr<Entity_DingCai> cached(readMusicDingCai(database, musicId));
    if (cached && cached->update_date == todayText()) {
        m_upLabel->setText(cached->ding);
        m_downLabel->setText(cached->cai);
        return;
    }

    m_spinner->show();
    m_spinner->startAnimation();
    const QString url = SiteAddress::voteCounters(musicId);
    // The fetching lambda copies just the URL and touches no widget. The next one takes ownership
    // of the reply, so it frees the previous one first.
    m_voteCall.run(
        this,
        [url] {
            parser_vote reader;
            return reader.get(url);
        },
        [this, musicId](Entity_DingCai* reply) {
            delete m_reply;
            m_reply = reply;
            m_musicId = musicId;
            handleLoadData();
        },
        [](Entity_DingCai*& reply) { delete reply; });
}

void Dingcai_Dialog::handleLoadData()
{
    m_spinner->stopAnimation();
    m_spinner->hide();
    // A failed request leaves the labels empty and stores nothing.
    if (!m_reply)
        return;
    m_upLabel->setText(m_reply->ding);
    m_downLabel->setText(m_reply->cai);
    m_reply->musicid = QString::number(m_musicId);
    m_reply->update_date = todayText();
    m_reply->n1 = QStringLiteral("0");
    m_reply->n2 = QStringLiteral("0");
    m_reply->n3 = QStringLiteral("0");
    insertMusicDingCai(database, m_reply);
}

QString Dingcai_Dialog::upText() const
{
    return m_upLabel->text();
}

QString Dingcai_Dialog::downText() const
{
    return m_downLabel->text();
}

bool Dingcai_Dialog::isLoading() const
{
    // isHidden() reflects the explicit hide() and show() calls, so the answer holds even while the
    // pop-up itself is not on screen.
    return !m_spinner->isHidden();
}

bool Dingcai_Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (isPopupDeactivation(event))
        hide();
    return QWidget::eventFilter(watched, event);
}

void Dingcai_Dialog::paintEvent(QPaintEvent*)
{
    paintPopupPanel(this);
}
