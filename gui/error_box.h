#pragma once

#include <QString>
#include <functional>

// The application's standard error box: the message, with the application's title as caption.
// Every handler that catches an error shows it here.
void showError(const QString& message);

// Replaces the box, e.g. by a recorder in tests, so that nothing blocks on a modal dialog.
// An empty handler restores the message box.
using ErrorBoxHandler = std::function<void(const QString& message)>;
void setErrorBoxHandler(ErrorBoxHandler handler);

// Runs an event handler at the boundary to Qt, which must not see exceptions: an Error stops
// the handler and is shown in the error box. Returns whether the handler ran through.
bool guarded(const std::function<void()>& handler);
