#pragma once

// The modal question box: a title band, an icon, a word-wrapped text and the
// buttons "确认" and "取消". The program keeps one, the global `messageBox`:
//
//     messageBox->setInfo(title, text, QPixmap(":/sysButton/attention"), false);
//     if (messageBox->exec() == QDialog::Accepted) ...
//
// Only the OK button accepts; cancel, the close button and Escape reject.
//
// A question asked while the box is already open (one raised by a background
// job while the user is still answering another, say) never touches the open
// question: it is shown in a box of its own, so an answer always goes back to
// the question it was given to.

#include "dropshadowwidget.h"

#include <QPixmap>
#include <QString>

class PushButton;
class QLabel;
class QPushButton;

class MsgBox : public DropShadowWidget
{
    Q_OBJECT
public:
    explicit MsgBox(QWidget* parent = nullptr);
    ~MsgBox() override;

    // With singleButton the OK button is hidden and the cancel button, labelled
    // "确认", is the only one.
    void setInfo(const QString& title, const QString& text, const QPixmap& icon, bool singleButton);
    void setInfoWithButtons(const QString& title, const QString& text, const QPixmap& icon, bool hideOk,
                            bool hideCancel);

    // Accepted only when OK was clicked. While this box is already running,
    // the latest question is asked in a separate box and its answer returned.
    int exec() override;

    // The widgets, for callers and tests.
    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; }
    QLabel* iconLabel() const { return m_icon; }
    PushButton* closeButton() const { return m_close; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void okMessageHidden(bool is_checked);
    void msgChecked(bool is_checked, bool is_ok);

public slots:
    void okOperate();
    void cancelOperate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Question {
        QString title;
        QString text;
        QPixmap icon;
        bool okVisible = true;
        bool cancelVisible = true;
        QString okText;
        QString cancelText;
    };
    void ask(const Question& question);
    void apply(const Question& question);

    QLabel* m_title;
    QLabel* m_logo;
    QLabel* m_icon;
    QLabel* m_text;
    PushButton* m_close;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_okText;
    QString m_cancelText;

    Question m_shown;   // what the box shows
    Question m_waiting; // a question given while the box was running
    bool m_hasWaiting = false;
    bool m_running = false;
};

// Asks the program's `messageBox` a question titled "问题" with the attention
// icon; true only when OK was clicked (false when there is no box).
bool askQuestion(const QString& text);
