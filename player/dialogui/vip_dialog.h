#pragma once

// The VIP reminder pop-up: how many days of VIP membership are left, what ends
// with it, a button to extend it and a box to mute the reminder for a week. It
// closes itself when its window loses activation.

#include <QDateTime>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

class Vip_Dialog : public QWidget
{
    Q_OBJECT
public:
    explicit Vip_Dialog(QWidget* parent = nullptr);
    ~Vip_Dialog() override;

    // The title for an expiry date "yyyy-MM-dd" seen at `now`: the whole days
    // left (negative after the date); a text that is no such date says so.
    static QString titleFor(const QString& vipDate, const QDateTime& now);

    QLabel* titleLabel() const { return m_title; }
    QCheckBox* muteBox() const { return m_muteBox; }

signals:
    void signal_ExtendVip();

private slots:
    void bntExtend_Click();
    void bntClose_Click();
    void chkNotic_stateChanged(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Kept for tests; the panel does not own them beyond its children.
    QLabel* m_title = nullptr;
    QCheckBox* m_muteBox = nullptr;
};
