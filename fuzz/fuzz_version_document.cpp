// The version document as the player reads it, at start-up and on the manual
// check of the options dialog: the reply body, percent-decoded, and the
// number between its version tags.

#include "fuzzsupport.h"
#include "mainwidget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MainWidget::parseServerVersion(fuzzInput(data, size));
    return 0;
}
