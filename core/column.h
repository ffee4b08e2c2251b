#pragma once

// The fields of a record as the table and the store name them. Date .. Lock are the table's
// columns, in this order; Text is the record's text, stored but never a table column.
enum class Column { Date, Clock, Subject, Type, Place, Position, Clarity, Duration, Lock, Text };

constexpr int tableColumnCount = int(Column::Lock) + 1;
