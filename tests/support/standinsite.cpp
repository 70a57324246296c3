#include "standinsite.h"
