#pragma once

// The first push button below `in` whose text is `text`, or null: for tests
// that press a button the way a person finds it.

#include <QPushButton>
#include <QString>
#include <QWidget>

inline QPushButton* buttonWithText(QWidget* in, const QString& text)
{
    for (QPushButton* b : in->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}
