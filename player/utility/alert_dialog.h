#pragma once

// The box that tells the member that coins or rights are needed, with the
// offers "充DJ币升VIP会员" (recharge) and "购买金币" (buy gold coins) and "取消".
// Callers create one per question with themselves as parent:
//
//     auto* box = new Alert_Dialog(this);
//     box->setInfo(QString::fromUtf8("温馨提示"), text, QPixmap(":/sysButton/alert_error"), false);
//     connect(box, &Alert_Dialog::chongDJBi, mainWidget, &MainWidget::slot_ChongJi);
//     box->exec();
//
// An offer's signal is emitted after the box has closed.

#include "dropshadowwidget.h"

#include <QPixmap>
#include <QString>

class PushButton;
class QLabel;
class QPushButton;

class Alert_Dialog : public DropShadowWidget
{
    Q_OBJECT
public:
    explicit Alert_Dialog(QWidget* parent = nullptr);
    ~Alert_Dialog() override;

    // With okOnly the two offers are hidden and the cancel button reads "确认".
    void setInfo(const QString& title, const QString& text, const QPixmap& icon, bool okOnly);

    // Public so that a caller may hide or relabel them after setInfo().
    QPushButton* rechargeButton;
    QPushButton* goldButton;
    QLabel* titleLabel;
    QLabel* logoLabel;
    QLabel* iconLabel;
    QLabel* textLabel;
    PushButton* closeButton;
    QPushButton* cancelButton;

signals:
    void okMessageHidden(bool is_checked);
    void msgChecked(bool is_checked, bool is_ok);
    void chongDJBi();
    void chongJinBi();

public slots:
    void ok_2Operate();
    void okOperate();
    void cancelOperate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_okText;
    QString m_cancelText;
};
