#pragma once

#include <QString>

// Trace points of the store, the settings and the main window. They write nothing:
// no trace file is ever created.
inline void OpenTrace(const QString&) {}
inline void Trace(const QString&) {}
inline void CloseTrace() {}
