#pragma once

#include <QString>

// The program's string table: 1 is the delete confirmation, 2 to 16 the default names
// of the clock, type, place and position lists.
QString loadString(int id);
