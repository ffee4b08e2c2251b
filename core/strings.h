#pragma once

#include <QString>

// The program's string table: 1 is the delete confirmation, 2 to 16 the default names
// of the clock, type, place and position lists. The confirmation is shown in the interface's
// language; the names stay as written, since they are data: a new journal stores them.
QString loadString(int id);
