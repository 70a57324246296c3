#pragma once

// How a pane finds the window it sits in: the first ancestor of a given class,
// whatever the nesting of splitters and stacks between them.
//
//     if (MainWidget* window = ancestorOf<MainWidget>(this))
//         window->slot_ChangeToDownloadTab();

#include <QObject>

template <typename T> T* ancestorOf(const QObject* object)
{
    for (QObject* up = object ? object->parent() : nullptr; up; up = up->parent()) {
        if (T* found = qobject_cast<T*>(up))
            return found;
    }
    return nullptr;
}
