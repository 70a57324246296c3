#pragma once

// The member-info pop-up that the user bar opens under the member's name: name,
// coin balances, VIP state and expiry with the member's picture, and four
// actions (recharge, buy gold coins, member centre, sign out). It closes itself
// when its window loses activation.

#include <QString>
#include <QWidget>

class ImageView;
class QLabel;

class Userinfo_Dialog : public QWidget
{
    Q_OBJECT
public:
    explicit Userinfo_Dialog(QWidget* parent = nullptr);
    ~Userinfo_Dialog() override;

    // Fills the panel from the member record.
    void refresh();

    // The labels, for tests.
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* djCoinLabel() const { return m_djCoinLabel; }
    QLabel* goldCoinLabel() const { return m_goldCoinLabel; }
    QLabel* vipTextLabel() const { return m_vipTextLabel; }
    QLabel* expiryLabel() const { return m_expiryLabel; }
    QLabel* vipBadge() const { return m_vipBadge; }
    ImageView* avatar() const { return m_avatar; }

signals:
    void logOut(QString name);
    void signal_ChongJi();
    void signal_BuyJinBi();
    void signal_UserCenter();

private slots:
    void bntChongJi_Click();
    void bntBuyJinBi_Click();
    void bntUserCenter_Click();
    void bntLogout_Click();
    void bntQ1_Click();
    void bntQ2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ImageView* m_avatar = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_djCoinLabel = nullptr;
    QLabel* m_goldCoinLabel = nullptr;
    QLabel* m_vipTextLabel = nullptr;
    QLabel* m_expiryLabel = nullptr;
    QLabel* m_vipBadge = nullptr;
};

// The cached copy of a member picture in the picture cache ("" when the address
// has no usable file name).
QString cachedMemberPicture(const QString& homeImg);
