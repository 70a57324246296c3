#pragma once

// Registers every compiled-in resource of the program (pictures, style sheet,
// translation, default skin). Resources in a static library are only linked
// in when something refers to them: call this once before using ":/...".
void initPlumoResources();
