#pragma once

#include <QList>

// The selection of a painted list around one row: the contiguous run of
// selected rows that holds the anchor, and every selected row of the list.
struct SelectionRange {
    int bottom = 0;          // last row of the run around the anchor
    int top = 0;             // first row of that run
    int anchor = 0;          // the row asked about
    QList<int> selectedRows; // every selected row, ascending

    int count() const { return bottom - top + 1; }
};
