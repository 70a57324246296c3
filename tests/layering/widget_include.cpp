// Compiled against a library that must not offer Qt Widgets: a widget include
// there fails to build. The probe that links Qt Widgets builds it.
#include <QWidget>

int layeringProbe()
{
    return sizeof(QWidget) > 0 ? 0 : 1;
}
